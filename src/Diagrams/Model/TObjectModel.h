#pragma once

#include <memory>
#include <vector>

#include "Diagrams/Model/ModelListeners.h"

class TLogicPackage;
class TUnitPackage;

// The document of one diagram window: a root package of unit packages of tables. Lock and
// Unlock bracket a rebuild; the views drop their boxes on the first and rebuild on the second.
class TObjectModel
{
  public:
    TObjectModel();
    ~TObjectModel();
    TObjectModel(const TObjectModel&) = delete;
    TObjectModel& operator=(const TObjectModel&) = delete;

    TLogicPackage* RootPackage() const { return root_.get(); }
    TUnitPackage* UnknownPackage() const { return unknown_; }
    bool Locked() const { return locked_; }

    void Lock();
    void Unlock();
    void Clear();
    void AddListener(IObjectModelListener* listener);
    void RemoveListener(IObjectModelListener* listener);

  private:
    void CreatePackages();
    template <class Interface, class Call> void Tell(Call call);

    std::vector<IObjectModelListener*> listeners_;
    std::unique_ptr<TLogicPackage> root_;
    TUnitPackage* unknown_ = nullptr;
    bool locked_ = false;
};
