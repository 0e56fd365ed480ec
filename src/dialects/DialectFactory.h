#pragma once

#include <memory>

#include "core/AnsiString.h"

class IBaseQuery;
class TManagedConnection;
class TRowLocator;

// Makes the dialect of the connection's server type and stores it in the connection; a server
// type without one raises "Not defined database type" before anything is made.
void CreateDialect(TManagedConnection* connection);
// Hands an editable query the dialect's modify, delete and insert statements for the table,
// finding each row as the locator says (TRowLocator::ForTable).
void SetUpdateSQL(TManagedConnection* connection, AnsiString table,
                  std::shared_ptr<IBaseQuery> query, const TRowLocator& locator);
// The same with the table's columns and keys read from the catalog first.
void SetUpdateSQL(TManagedConnection* connection, AnsiString table,
                  std::shared_ptr<IBaseQuery> query);
// Lets the connection manager make dialects for the connections it adds.
void InstallDialectFactory();
