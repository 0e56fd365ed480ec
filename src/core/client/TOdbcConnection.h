#pragma once

#include <mutex>
#include <utility>

#include "core/client/TClientConnection.h"
#include "core/client/TOdbcHandle.h"

class TOdbcCursor;

// A session through unixODBC with the driver of a data source (Server names it). Options
// become attributes of the connection string; "LoginTimeout" sets the login timeout in
// seconds instead of the connect limit. Statements commit on their own (the ODBC default) until
// StartTransaction switches autocommit off; Commit and Rollback switch it on again. Drivers allow
// one open result per session: the rows of a result hold the session while they stream.
class TOdbcConnection : public TClientConnection
{
  public:
    explicit TOdbcConnection(TConnectParams params);
    ~TOdbcConnection() override;

    AnsiString Placeholder(int) const override { return "?"; }
    void DoCancel() override;

    // "DSN=...;UID=...;PWD=...;" with the options and the database; a value that could
    // end an attribute (";", "{", "}", blanks at its ends) goes in braces with "}" doubled.
    // A data source whose driver library (driverLibrary) is psqlODBC's reads its results
    // through a server cursor a page at a time, not whole into memory ("UseDeclareFetch=1;
    // Fetch=1000;"), unless the options choose otherwise.
    static AnsiString ConnectionString(const TConnectParams& params,
                                       const AnsiString& driverLibrary = {});
    // The user's (user = true) or the system's data sources: name and driver description.
    static std::vector<std::pair<AnsiString, AnsiString>> DataSources(bool user);
    // The file of the driver a data source names, as the driver manager lists it; empty when
    // the data source or its driver is not listed.
    static AnsiString DriverLibrary(const AnsiString& dataSource);

  protected:
    void DoConnect() override;
    void DoDisconnect() override;
    bool DoConnected() const override { return static_cast<bool>(dbc_); }
    bool DoInTransaction() override;
    void DoStartTransaction() override;
    void DoCommit() override;
    void DoRollback() override;
    std::int64_t DoExecute(const AnsiString& sql, const std::vector<TValue>& params) override;
    std::unique_ptr<TClientCursor> DoOpen(const AnsiString& sql,
                                          const std::vector<TValue>& params) override;
    bool DoStreamsHoldSession() const override { return true; }
    TServerVersion DoServerVersion() override;
    std::vector<TClientParam> DoDescribeProcedure(const AnsiString& name) override;
    void DoCallProcedure(const AnsiString& name, std::vector<TClientParam>& params) override;
    std::vector<std::pair<AnsiString, AnsiString>> DoTableNames(bool includeSystem) override;

  private:
    class TRunning;

    TOdbcHandle NewStatement();
    void Run(const TOdbcHandle& statement, const AnsiString& sql,
             const std::vector<TValue>& params);
    void EndTransaction(SQLSMALLINT completion);
    void SetAutocommit(bool on);
    void DiscardOpenCursor();
    void SetRunning(SQLHSTMT statement);
    AnsiString InfoText(SQLUSMALLINT info) const;

    TOdbcHandle env_;
    TOdbcHandle dbc_;
    bool rereadsBlockCells_ = false;
    TOdbcCursor* openCursor_ = nullptr;
    std::mutex runningMutex_; // Cancel may come from another thread
    SQLHSTMT running_ = SQL_NULL_HANDLE;
};
