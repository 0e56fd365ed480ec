// The fbclient functions the Firebird driver calls, reached through the library opened when a
// Firebird connection (or the embedded engine) first needs it. Only fixed-argument functions
// can be passed on: transactions start through isc_start_multiple, not the variadic
// isc_start_transaction.
#include "core/client/TClientLibrary.h"
#include "core/client/TFbStatus.h"

namespace
{
// The object is constinit, so it is constant-initialized before any dynamic initializer runs, and
// code in other files can reach the entry points below during static initialization without
// depending on the order in which files are initialized. Being in an unnamed namespace, only this
// file can name it; every other file reaches fbclient through the function names the lines below
// declare.
constinit TClientLibrary FbClient("Firebird", "libfbclient.so.2");
}

// Each line gives the library, the return type, the fbclient function and its parameter types, in
// the order of the ibase.h prototype. TFbStatement calls isc_dsql_execute2 to fill the output area
// of a statement that returns values without a cursor, and it calls isc_dsql_sql_info with
// isc_vax_integer to read the statement type and the affected-row counts. The two decode functions
// take void* here, and TFbStatement passes them a std::tm. isc_start_multiple takes its
// transaction list as a plain void*.
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, fb_cancel_operation, ISC_STATUS*, isc_db_handle*,
                   ISC_USHORT)
CLIENT_ENTRY_POINT(FbClient, ISC_LONG, fb_interpret, ISC_SCHAR*, unsigned int, const ISC_STATUS**)
CLIENT_ENTRY_POINT(FbClient, void, fb_sqlstate, char*, const ISC_STATUS*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_attach_database, ISC_STATUS*, short, const ISC_SCHAR*,
                   isc_db_handle*, short, const ISC_SCHAR*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_cancel_blob, ISC_STATUS*, isc_blob_handle*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_close_blob, ISC_STATUS*, isc_blob_handle*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_commit_transaction, ISC_STATUS*, isc_tr_handle*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_create_blob2, ISC_STATUS*, isc_db_handle*,
                   isc_tr_handle*, isc_blob_handle*, ISC_QUAD*, short, const ISC_SCHAR*)
CLIENT_ENTRY_POINT(FbClient, void, isc_decode_sql_date, const ISC_DATE*, void*)
CLIENT_ENTRY_POINT(FbClient, void, isc_decode_sql_time, const ISC_TIME*, void*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_detach_database, ISC_STATUS*, isc_db_handle*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_allocate_statement, ISC_STATUS*, isc_db_handle*,
                   isc_stmt_handle*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_describe, ISC_STATUS*, isc_stmt_handle*,
                   unsigned short, XSQLDA*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_describe_bind, ISC_STATUS*, isc_stmt_handle*,
                   unsigned short, XSQLDA*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_execute, ISC_STATUS*, isc_tr_handle*,
                   isc_stmt_handle*, unsigned short, const XSQLDA*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_execute2, ISC_STATUS*, isc_tr_handle*,
                   isc_stmt_handle*, unsigned short, const XSQLDA*, const XSQLDA*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_execute_immediate, ISC_STATUS*, isc_db_handle*,
                   isc_tr_handle*, unsigned short, const ISC_SCHAR*, unsigned short, const XSQLDA*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_fetch, ISC_STATUS*, isc_stmt_handle*,
                   unsigned short, const XSQLDA*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_free_statement, ISC_STATUS*, isc_stmt_handle*,
                   unsigned short)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_prepare, ISC_STATUS*, isc_tr_handle*,
                   isc_stmt_handle*, unsigned short, const ISC_SCHAR*, unsigned short, XSQLDA*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_dsql_sql_info, ISC_STATUS*, isc_stmt_handle*, short,
                   const ISC_SCHAR*, short, ISC_SCHAR*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_get_segment, ISC_STATUS*, isc_blob_handle*,
                   unsigned short*, unsigned short, ISC_SCHAR*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_open_blob2, ISC_STATUS*, isc_db_handle*,
                   isc_tr_handle*, isc_blob_handle*, ISC_QUAD*, ISC_USHORT, const ISC_UCHAR*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_put_segment, ISC_STATUS*, isc_blob_handle*,
                   unsigned short, const ISC_SCHAR*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_rollback_transaction, ISC_STATUS*, isc_tr_handle*)
CLIENT_ENTRY_POINT(FbClient, ISC_LONG, isc_sqlcode, const ISC_STATUS*)
CLIENT_ENTRY_POINT(FbClient, ISC_STATUS, isc_start_multiple, ISC_STATUS*, isc_tr_handle*, short,
                   void*)
CLIENT_ENTRY_POINT(FbClient, ISC_LONG, isc_vax_integer, const ISC_SCHAR*, short)
