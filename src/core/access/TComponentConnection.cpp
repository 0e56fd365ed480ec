#include "core/access/TComponentConnection.h"

#include "core/access/TCustomConnection.h"

// Backend calls shared by all connection kinds, each going to the component or its driver; asking
// for the driver makes one if the component has none yet.
bool TComponentConnection::InTransaction()
{
    return Component->Client().InTransaction();
}

void TComponentConnection::Close()
{
    Component->Close();
}

void TComponentConnection::StartTransaction()
{
    Component->Client().StartTransaction();
}

void TComponentConnection::Commit()
{
    Component->Client().Commit();
}

void TComponentConnection::Rollback()
{
    Component->Client().Rollback();
}

int TComponentConnection::Execute(const AnsiString& sql)
{
    Component->Client().Execute(sql);
    return 1;
}
