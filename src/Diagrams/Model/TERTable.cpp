/*
 * Implements the table entity. It records the tables it refers to and its ancestor, tells
 * listeners before and after each change, and undoes the change when a before-listener raises.
 * Descendants are found by scanning every classifier of the root logic package. As a before-class
 * listener it drops its ancestor when a watched entity is removed, and passes entity changes on to
 * its own listeners.
 */
#include "Diagrams/Model/TERTable.h"

#include <algorithm>

#include "Diagrams/Model/ModelAssert.h"
#include "Diagrams/Model/ModelNames.h"
#include "Diagrams/Model/TClassDescendantFilter.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TModelIterator.h"
#include "Diagrams/Model/TTableColumn.h"

TERTable::TERTable(TModelEntity* owner) : TClassifier(owner) {}

TERTable::~TERTable()
{
    // A destructor cannot pass a listener's raise on; the table goes whatever it says.
    try {
        Fire(TListenerMethodType::mtBeforeRemove);
    } catch (...) {
    }
}

TListenerInterface TERTable::GetBeforeListener() const
{
    return ListenerInterfaceOf<IBeforeClassListener>;
}

TListenerInterface TERTable::GetAfterListener() const
{
    return ListenerInterfaceOf<IAfterClassListener>;
}

void TERTable::AddRefersTo(TERTable* table)
{
    // The entry is pushed before the event, so before-listeners already see it.
    refersTo_.push_back(table);
    try {
        Fire(TListenerMethodType::mtBeforeAddChild, table);
    } catch (...) {
        // Erasing the first equal entry leaves the same contents even when the table repeats in
        // the list.
        refersTo_.erase(std::find(refersTo_.begin(), refersTo_.end(), table));
        throw;
    }
    Fire(TListenerMethodType::mtAfterAddChild, table);
}

void TERTable::ForgetTable(TERTable* table)
{
    // The ancestor is cleared through SetAncestor, so listeners hear of that change too.
    if (ancestor_ == table)
        SetAncestor(nullptr);
    // When no entry names the table, nothing changes and no event fires.
    if (std::find(refersTo_.begin(), refersTo_.end(), table) == refersTo_.end())
        return;
    // The new list is assigned through SetNotified, so a raising before-listener gets the full
    // list back. For example, [A, B, A] with A forgotten becomes [B].
    std::vector<TERTable*> kept = refersTo_;
    std::erase(kept, table);
    SetNotified(refersTo_, kept);
}

void TERTable::SetAncestor(TERTable* ancestor)
{
    ModelAssert(ancestor != this, "Tried to set self to ancestor.");
    // Setting the same ancestor again fires no events.
    if (ancestor == ancestor_)
        return;
    SetNotified(ancestor_, ancestor);
}

IModelIteratorRef TERTable::GetImplements() const
{
    return MakeIterator(refersTo_, false);
}

IModelIteratorRef TERTable::GetDescendants()
{
    // If the root is not a logic package, the result is an empty iterator.
    auto* root = dynamic_cast<TLogicPackage*>(GetRoot());
    if (!root)
        return MakeIterator(TModelIterator::Entities());
    IModelIteratorRef all = root->GetAllClassifiers();
    return MakeIterator(*all, std::make_shared<TClassDescendantFilter>(this),
                        TIteratorOrder::ioNone);
}

TTableColumn* TERTable::FindColumn(const TTableColumn* pattern) const
{
    ModelAssert(pattern != nullptr, "TERTable.FindColumn invalid parameter");
    // Returns the first column whose parameter count matches and whose name matches ignoring case,
    // so "ID" finds "id".
    for (const auto& feature : Features()) {
        auto* column = dynamic_cast<TTableColumn*>(feature.get());
        if (column && column->Parameters().size() == pattern->Parameters().size() &&
            SameNames(column->Name(), pattern->Name(), false))
            return column;
    }
    return nullptr;
}

void TERTable::Remove(TModelEntity* sender)
{
    // The table stops listening to the removed sender, then clears its ancestor whichever entity
    // the sender was.
    sender->RemoveListener(this);
    SetAncestor(nullptr);
}

void TERTable::EntityChange(TModelEntity* sender)
{
    // A change of a watched entity is passed on as this table's own before and after
    // entity-change.
    Fire(TListenerMethodType::mtBeforeEntityChange);
    Fire(TListenerMethodType::mtAfterEntityChange);
}
