/*
 * Stores a classifier's owned features and hands them out as iterators, either every feature or
 * only the columns.
 */
#include "Diagrams/Model/TClassifier.h"

#include "Diagrams/Model/TModelIterator.h"
#include "Diagrams/Model/TTableColumn.h"

TClassifier::TClassifier(TModelEntity* owner) : TModelEntity(owner) {}

TClassifier::~TClassifier() = default;

IModelIteratorRef TClassifier::GetFeatures() const
{
    return MakeIterator(features_, false);
}

TTableColumn* TClassifier::AddColumn(const AnsiString& name)
{
    return AddOwned<TTableColumn>(features_, name);
}

IModelIteratorRef TClassifier::GetColumns() const
{
    // Columns are picked from all features by class. A keyNone minimum lets every key kind
    // through, and the features keep the order they were added in.
    TModelIterator all(features_, true);
    return MakeIterator(all, ClassOf<TTableColumn>, TVisibility::keyNone, TIteratorOrder::ioNone);
}
