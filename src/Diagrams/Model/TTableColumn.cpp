/*
 * Gives a table column its operation listener interfaces, and setters that go through SetChanged,
 * so a setter called with the value already held notifies nothing.
 */
#include "Diagrams/Model/TTableColumn.h"

TTableColumn::TTableColumn(TModelEntity* owner) : TFeature(owner) {}

TTableColumn::~TTableColumn() = default;

TListenerInterface TTableColumn::GetBeforeListener() const
{
    return ListenerInterfaceOf<IBeforeOperationListener>;
}

TListenerInterface TTableColumn::GetAfterListener() const
{
    return ListenerInterfaceOf<IAfterOperationListener>;
}

void TTableColumn::SetColumnType(TColumnType type)
{
    SetChanged(columnType_, type);
}

void TTableColumn::SetIsAbstract(bool isAbstract)
{
    SetChanged(isAbstract_, isAbstract);
}

void TTableColumn::SetReturnValue(TClassifier* value)
{
    SetChanged(returnValue_, value);
}
