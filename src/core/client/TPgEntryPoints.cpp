// The libpq functions the PostgreSQL driver calls, reached through the library opened when a
// PostgreSQL connection first needs it.
#include "core/client/TClientLibrary.h"
#include "core/client/TPgSupport.h"

namespace
{
// constinit has the library object built before any dynamic initialization runs, so code starting
// up in other files' static initializers can already reach it. The name given is the shared
// library's versioned file name, the one a program loads at run time, rather than a link-time
// name.
constinit TClientLibrary PgClient("PostgreSQL", "libpq.so.5");
}

// Each line names the library object, then one function's return type, name and parameter types as
// libpq-fe.h declares it; a mismatch would call the function with the wrong argument layout.
// PQcmdTuples takes a non-const PGresult here, which is why RowsAffectedOf casts const away. The
// set covers the non-blocking connect (PQconnectStartParams, PQconnectPoll, PQsocket), sending and
// single-row reading, COPY data, pipeline mode, cancellation, notices and escaping.
CLIENT_ENTRY_POINT(PgClient, int, PQbinaryTuples, const PGresult*)
CLIENT_ENTRY_POINT(PgClient, int, PQcancel, PGcancel*, char*, int)
CLIENT_ENTRY_POINT(PgClient, void, PQclear, PGresult*)
CLIENT_ENTRY_POINT(PgClient, char*, PQcmdStatus, PGresult*)
CLIENT_ENTRY_POINT(PgClient, char*, PQcmdTuples, PGresult*)
CLIENT_ENTRY_POINT(PgClient, PostgresPollingStatusType, PQconnectPoll, PGconn*)
CLIENT_ENTRY_POINT(PgClient, PGconn*, PQconnectStartParams, const char* const*, const char* const*,
                   int)
CLIENT_ENTRY_POINT(PgClient, int, PQconsumeInput, PGconn*)
CLIENT_ENTRY_POINT(PgClient, int, PQenterPipelineMode, PGconn*)
CLIENT_ENTRY_POINT(PgClient, char*, PQerrorMessage, const PGconn*)
CLIENT_ENTRY_POINT(PgClient, char*, PQescapeIdentifier, PGconn*, const char*, size_t)
CLIENT_ENTRY_POINT(PgClient, char*, PQescapeLiteral, PGconn*, const char*, size_t)
CLIENT_ENTRY_POINT(PgClient, int, PQexitPipelineMode, PGconn*)
CLIENT_ENTRY_POINT(PgClient, void, PQfinish, PGconn*)
CLIENT_ENTRY_POINT(PgClient, int, PQfmod, const PGresult*, int)
CLIENT_ENTRY_POINT(PgClient, char*, PQfname, const PGresult*, int)
CLIENT_ENTRY_POINT(PgClient, void, PQfreeCancel, PGcancel*)
CLIENT_ENTRY_POINT(PgClient, void, PQfreemem, void*)
CLIENT_ENTRY_POINT(PgClient, Oid, PQftype, const PGresult*, int)
CLIENT_ENTRY_POINT(PgClient, PGcancel*, PQgetCancel, PGconn*)
CLIENT_ENTRY_POINT(PgClient, int, PQgetCopyData, PGconn*, char**, int)
CLIENT_ENTRY_POINT(PgClient, PGresult*, PQgetResult, PGconn*)
CLIENT_ENTRY_POINT(PgClient, int, PQgetisnull, const PGresult*, int, int)
CLIENT_ENTRY_POINT(PgClient, int, PQgetlength, const PGresult*, int, int)
CLIENT_ENTRY_POINT(PgClient, char*, PQgetvalue, const PGresult*, int, int)
CLIENT_ENTRY_POINT(PgClient, int, PQisBusy, PGconn*)
CLIENT_ENTRY_POINT(PgClient, int, PQnfields, const PGresult*)
CLIENT_ENTRY_POINT(PgClient, int, PQntuples, const PGresult*)
CLIENT_ENTRY_POINT(PgClient, const char*, PQparameterStatus, const PGconn*, const char*)
CLIENT_ENTRY_POINT(PgClient, int, PQpipelineSync, PGconn*)
CLIENT_ENTRY_POINT(PgClient, int, PQputCopyEnd, PGconn*, const char*)
CLIENT_ENTRY_POINT(PgClient, char*, PQresultErrorField, const PGresult*, int)
CLIENT_ENTRY_POINT(PgClient, char*, PQresultErrorMessage, const PGresult*)
CLIENT_ENTRY_POINT(PgClient, ExecStatusType, PQresultStatus, const PGresult*)
CLIENT_ENTRY_POINT(PgClient, int, PQsendQuery, PGconn*, const char*)
CLIENT_ENTRY_POINT(PgClient, int, PQsendQueryParams, PGconn*, const char*, int, const Oid*,
                   const char* const*, const int*, const int*, int)
CLIENT_ENTRY_POINT(PgClient, int, PQserverVersion, const PGconn*)
CLIENT_ENTRY_POINT(PgClient, int, PQsetSingleRowMode, PGconn*)
CLIENT_ENTRY_POINT(PgClient, PQnoticeReceiver, PQsetNoticeReceiver, PGconn*, PQnoticeReceiver,
                   void*)
CLIENT_ENTRY_POINT(PgClient, int, PQsocket, const PGconn*)
CLIENT_ENTRY_POINT(PgClient, ConnStatusType, PQstatus, const PGconn*)
CLIENT_ENTRY_POINT(PgClient, PGTransactionStatusType, PQtransactionStatus, const PGconn*)
CLIENT_ENTRY_POINT(PgClient, unsigned char*, PQunescapeBytea, const unsigned char*, size_t*)
