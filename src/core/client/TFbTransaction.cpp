/*
 * Starts a Firebird transaction on one database, either from a fixed parameter block or by running
 * a SET TRANSACTION statement, and ends it by commit or rollback. A nonzero handle marks it live,
 * and the destructor rolls back any transaction still live.
 */
#include "core/client/TFbTransaction.h"

#include "core/client/TFbStatus.h"

TFbTransaction::TFbTransaction(isc_db_handle* db)
{
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_wait};
    // One database of the transaction, laid out as the library reads it.
    struct DatabaseEntry {
        isc_db_handle* Database;
        int ParameterLength;
        const char* Parameters;
    } entry{db, static_cast<int>(sizeof tpb), tpb};
    TFbStatus status;
    // The 1 is the count of DatabaseEntry records passed in entry.
    isc_start_multiple(status.Vector(), &handle_, 1, &entry);
    status.Check();
}

TFbTransaction::TFbTransaction(isc_db_handle* db, const AnsiString& setTransaction, int dialect)
{
    TFbStatus status;
    // Running SET TRANSACTION with handle_ still zero has the engine start the transaction and
    // write its handle there.
    isc_dsql_execute_immediate(status.Vector(), db, &handle_, 0, setTransaction.c_str(),
                               static_cast<unsigned short>(dialect), nullptr);
    status.Check();
}

TFbTransaction::~TFbTransaction()
{
    if (Live()) {
        TFbStatus status;
        // The status is never checked here, so the destructor does not throw.
        isc_rollback_transaction(status.Vector(), &handle_);
    }
}

void TFbTransaction::Commit()
{
    TFbStatus status;
    isc_commit_transaction(status.Vector(), &handle_);
    status.Check();
}

void TFbTransaction::Rollback()
{
    TFbStatus status;
    isc_rollback_transaction(status.Vector(), &handle_);
    status.Check();
}
