#pragma once

#include <sql.h>

#include "core/EDatabaseError.h"

// Owner of one ODBC handle (environment, connection or statement). A connection handle is
// rolled back and disconnected before it is freed, so no path leaves a session behind.
class TOdbcHandle
{
  public:
    TOdbcHandle() = default;
    // Allocates a handle of the type under parent (SQL_NULL_HANDLE for an environment).
    TOdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
    ~TOdbcHandle() { Reset(); }
    TOdbcHandle(TOdbcHandle&& other) noexcept;
    TOdbcHandle& operator=(TOdbcHandle&& other) noexcept;
    TOdbcHandle(const TOdbcHandle&) = delete;
    TOdbcHandle& operator=(const TOdbcHandle&) = delete;

    SQLHANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }
    void Reset();

    // Passes a successful return code on; throws this handle's diagnostics otherwise.
    SQLRETURN Check(SQLRETURN rc) const;
    EDatabaseError Error() const { return Error(type_, handle_, session_); }

    // Every diagnostic record of a handle joined into one error; the first SQLSTATE and
    // native code are kept. The session counts as lost on a state of class 08 or when the
    // driver reports the connection (session, when given) dead.
    static EDatabaseError Error(SQLSMALLINT type, SQLHANDLE handle,
                                SQLHANDLE session = SQL_NULL_HANDLE);

  private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
    SQLHANDLE session_ = SQL_NULL_HANDLE; // the connection of a statement or connection
};
