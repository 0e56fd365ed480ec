#pragma once

#include <ibase.h>

#include "core/AnsiString.h"

// One Firebird transaction (read committed, waiting on locks). A transaction still live when
// its owner goes is rolled back.
class TFbTransaction
{
  public:
    explicit TFbTransaction(isc_db_handle* db);
    // The transaction a SET TRANSACTION statement starts, with the options it names.
    TFbTransaction(isc_db_handle* db, const AnsiString& setTransaction, int dialect);
    ~TFbTransaction();
    TFbTransaction(const TFbTransaction&) = delete;
    TFbTransaction& operator=(const TFbTransaction&) = delete;

    isc_tr_handle* Handle() { return &handle_; }
    bool Live() const { return handle_ != 0; }
    // Both leave the transaction live when the engine refuses, so a failed commit is never
    // taken for a finished one.
    void Commit();
    void Rollback();

  private:
    isc_tr_handle handle_ = 0;
};
