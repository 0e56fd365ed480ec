/*
 * Runs each statement and cursor on a real MariaDB connection while reporting the test's chosen
 * server version. Each statement's text is appended to `statements` before it is sent, so a
 * statement the server rejects is still recorded. The affected-row count is copied from the inner
 * connection after every call.
 */
#include "MyOldServerDriver.h"

MyOldServerDriver::MyOldServerDriver(TConnectParams params)
    : TClientConnection(params), server_(std::move(params))
{
}

std::int64_t MyOldServerDriver::DoExecute(const AnsiString& sql, const std::vector<TValue>& params)
{
    statements.push_back(sql);
    const std::int64_t rows = server_.Execute(sql, params);
    SetRowsAffected(server_.RowsAffected());
    return rows;
}

std::unique_ptr<TClientCursor> MyOldServerDriver::DoOpen(const AnsiString& sql,
                                                         const std::vector<TValue>& params)
{
    statements.push_back(sql);
    auto cursor = server_.Open(sql, params);
    SetRowsAffected(server_.RowsAffected());
    return cursor;
}
