#pragma once

#include <memory>
#include <vector>

#include "Diagrams/Model/ModelListeners.h"
#include "Diagrams/Model/ModelTypes.h"
#include "Diagrams/Model/TDocumentation.h"
#include "core/AnsiString.h"

// Base of every entity of the diagram model (packages, tables, columns): a name, an owner,
// a key kind and the listeners told before and after each change. Entities live by
// ownership alone; listeners are not owned and remove themselves before they go.
class TModelEntity
{
  public:
    explicit TModelEntity(TModelEntity* owner);
    virtual ~TModelEntity();
    TModelEntity(const TModelEntity&) = delete;
    TModelEntity& operator=(const TModelEntity&) = delete;

    // The class name that failure messages start with.
    virtual AnsiString ClassName() const { return "TModelEntity"; }

    const AnsiString& Name() const { return name_; }
    TModelEntity* Owner() const { return owner_; }
    TDocumentation* Documentation() const { return documentation_.get(); }
    TVisibility Visibility() const { return visibility_; }

    virtual void SetName(const AnsiString& name);
    void SetVisibility(TVisibility visibility);
    virtual AnsiString GetFullName() const { return name_; }

    bool GetLocked() const;
    void SetLocked(bool locked) { locked_ = locked; }
    TModelEntity* GetRoot();

    void AddListener(IObjectModelListener* listener);
    void RemoveListener(IObjectModelListener* listener);
    bool HasListener(IObjectModelListener* listener) const;

    virtual TListenerInterface GetBeforeListener() const;
    virtual TListenerInterface GetAfterListener() const;
    virtual void Fire(TListenerMethodType kind, TModelEntity* child = nullptr);

  protected:
    // Names set by the owner when it creates the entity, before anyone can listen.
    void InitName(const AnsiString& name) { name_ = name; }

    // Stores the value, tells the before-listeners (a raise puts the old value back and
    // passes on), then the after-listeners.
    template <class Value> void SetNotified(Value& field, const Value& value)
    {
        const Value old = field;
        field = value;
        try {
            Fire(TListenerMethodType::mtBeforeEntityChange);
        } catch (...) {
            field = old;
            throw;
        }
        Fire(TListenerMethodType::mtAfterEntityChange);
    }

    // Creates a child owned by this entity, appends it and tells the listeners; a raise from
    // a before-listener takes the child off the list again, which frees it.
    template <class Child, class List> Child* AddOwned(List& list, const AnsiString& name)
    {
        auto child = std::make_unique<Child>(this);
        child->InitName(name);
        Child* added = child.get();
        list.push_back(std::move(child));
        try {
            Fire(TListenerMethodType::mtBeforeAddChild, added);
        } catch (...) {
            std::erase_if(list, [added](const auto& item) { return item.get() == added; });
            throw;
        }
        Fire(TListenerMethodType::mtAfterAddChild, added);
        return added;
    }

  private:
    void Deliver(IModelEntityListener* listener, TListenerMethodType kind, TModelEntity* child);

    AnsiString name_;
    TModelEntity* owner_;
    std::unique_ptr<TDocumentation> documentation_;
    TVisibility visibility_ = TVisibility::keyNone;
    std::vector<IObjectModelListener*> listeners_;
    bool locked_ = false;
};
