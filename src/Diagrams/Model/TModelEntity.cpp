/*
 * Implements the entity base. Name and key-kind changes go through notified setters, and the lock
 * and the root are found by walking up the owners. Fire checks the lock, the kind and each
 * listener's interface, then Deliver maps each before/after pair onto one listener method.
 */
#include "Diagrams/Model/TModelEntity.h"

#include <algorithm>

#include "core/Exception.h"

// Every entity owns a documentation object from the start, so Documentation() never returns null.
TModelEntity::TModelEntity(TModelEntity* owner)
    : owner_(owner), documentation_(std::make_unique<TDocumentation>())
{
}

TModelEntity::~TModelEntity() = default;

void TModelEntity::SetName(const AnsiString& name)
{
    // If a before-listener raises, the old name is put back before the raise passes on.
    SetNotified(name_, name);
}

void TModelEntity::SetVisibility(TVisibility visibility)
{
    SetNotified(visibility_, visibility);
}

bool TModelEntity::GetLocked() const
{
    // A lock on any owner silences the whole subtree, so locking a package mutes its tables and
    // their columns.
    for (const TModelEntity* entity = this; entity; entity = entity->owner_)
        if (entity->locked_)
            return true;
    return false;
}

TModelEntity* TModelEntity::GetRoot()
{
    TModelEntity* entity = this;
    // The root is the first entity without an owner; a detached entity is its own root.
    while (entity->owner_)
        entity = entity->owner_;
    return entity;
}

void TModelEntity::AddListener(IObjectModelListener* listener)
{
    // Duplicates are ignored, so a listener hears each event once.
    if (!HasListener(listener))
        listeners_.push_back(listener);
}

void TModelEntity::RemoveListener(IObjectModelListener* listener)
{
    std::erase(listeners_, listener);
}

bool TModelEntity::HasListener(IObjectModelListener* listener) const
{
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

TListenerInterface TModelEntity::GetBeforeListener() const
{
    // An entity class without an override makes Fire raise as soon as it has listeners.
    throw Exception(ClassName() + ".GetBeforeListener");
}

TListenerInterface TModelEntity::GetAfterListener() const
{
    throw Exception(ClassName() + ".GetAfterListener");
}

void TModelEntity::Fire(TListenerMethodType kind, TModelEntity* child)
{
    // A locked entity returns before any other check, even for an invalid kind.
    if (GetLocked())
        return;
    if (kind > TListenerMethodType::mtAfterEntityChange)
        throw Exception(ClassName() + " Eventmethod not recognized.");
    // Returning here, before the listener interface is asked for, lets entities without listeners
    // fire without raising.
    if (listeners_.empty())
        return;
    // The first four kinds use the before interface; mtAfterRemove, for example, uses the after
    // one.
    const TListenerInterface wanted = kind <= TListenerMethodType::mtBeforeEntityChange
                                          ? GetBeforeListener()
                                          : GetAfterListener();
    // A listener may remove itself or another one while it is told: walk a copy, and skip
    // whoever has left the live list since the event began.
    const std::vector<IObjectModelListener*> snapshot = listeners_;
    for (IObjectModelListener* listener : snapshot) {
        if (!HasListener(listener))
            continue;
        // Listeners that do not implement the wanted interface get a null result and are skipped.
        if (IModelEntityListener* target = wanted.Query(listener))
            Deliver(target, kind, child);
    }
}

void TModelEntity::Deliver(IModelEntityListener* listener, TListenerMethodType kind,
                           TModelEntity* child)
{
    // Each before/after pair calls the same method; the listener's interface tells which phase it
    // is.
    switch (kind) {
    case TListenerMethodType::mtBeforeChange:
    case TListenerMethodType::mtAfterChange:
        listener->Change(this);
        break;
    case TListenerMethodType::mtBeforeAddChild:
    case TListenerMethodType::mtAfterAddChild:
        listener->AddChild(this, child);
        break;
    case TListenerMethodType::mtBeforeRemove:
    case TListenerMethodType::mtAfterRemove:
        listener->Remove(this);
        break;
    case TListenerMethodType::mtBeforeEntityChange:
    case TListenerMethodType::mtAfterEntityChange:
        listener->EntityChange(this);
        break;
    }
}
