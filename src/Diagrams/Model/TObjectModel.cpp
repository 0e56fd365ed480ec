/*
 * Keeps the model's package tree and its listeners: a fresh root with one unit for unknown names
 * is made on construction and again on Clear. Lock and Unlock send the before-change and
 * after-change notices that bracket a rebuild. While the model is locked, every notice is held
 * back.
 */
#include "Diagrams/Model/TObjectModel.h"

#include <algorithm>

#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TUnitPackage.h"

TObjectModel::TObjectModel()
{
    CreatePackages();
}

TObjectModel::~TObjectModel() = default;

void TObjectModel::CreatePackages()
{
    root_ = std::make_unique<TLogicPackage>(nullptr);
    // A root made while the model is locked stays silent like the one it replaces.
    root_->SetLocked(locked_);
    unknown_ = root_->AddUnit(TLogicPackage::UnknownName);
}

void TObjectModel::Lock()
{
    // Told before the flag is set, since Tell says nothing once the model is locked.
    Tell<IBeforeObjectModelListener>(
        [](IBeforeObjectModelListener* listener) { listener->ModelBeforeChange(nullptr); });
    locked_ = true;
    root_->SetLocked(true);
}

void TObjectModel::Unlock()
{
    // Cleared before telling, for the same reason.
    locked_ = false;
    root_->SetLocked(false);
    Tell<IAfterObjectModelListener>(
        [](IAfterObjectModelListener* listener) { listener->ModelAfterChange(nullptr); });
}

void TObjectModel::Clear()
{
    // A caller that already holds the lock gets no notices from Clear; its own Unlock sends them.
    const bool bracket = !locked_;
    if (bracket)
        Lock();
    // Dropped before the root, so it never outlives the root it was taken from.
    unknown_ = nullptr;
    root_.reset();
    CreatePackages();
    if (bracket)
        Unlock();
}

void TObjectModel::AddListener(IObjectModelListener* listener)
{
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void TObjectModel::RemoveListener(IObjectModelListener* listener)
{
    std::erase(listeners_, listener);
}

template <class Interface, class Call> void TObjectModel::Tell(Call call)
{
    if (locked_)
        return;
    // Walk a copy: a listener may remove itself or another one while it is told.
    const std::vector<IObjectModelListener*> snapshot = listeners_;
    for (IObjectModelListener* listener : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
            continue;
        if (auto* wanted = dynamic_cast<Interface*>(listener))
            call(wanted);
    }
}
