/*
 * Query of every other connection: its own query component with its update object bound.
 */
#include "core/access/TQuerySD.h"

TQuerySD::TQuerySD(TCustomConnection* connection, bool editable)
    : TQueryBackend(editable), Query(std::make_unique<TSQLQuery>(*connection))
{
    UpdateObject = Bind(*Query);
}

TQuerySD::~TQuerySD()
{
    UpdateObject.reset();
    Query.reset();
}
