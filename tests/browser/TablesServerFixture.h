#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <QTemporaryDir>

#include "core/AnsiString.h"
#include "core/client/TClientKind.h"
#include "core/client/TConnectParams.h"
#include "core/settings/ConnectionKinds.h"
#include "core/ui/ErrorBox.h"

class IUserPrompt;
class T_ChildTables;
class TCustomConnection;
class TManagedConnection;
class TStatusBar;
class TWaitWatch;

// The server kinds the tables window is shown against.
enum class TTestServer { PostgreSQL, MariaDB, Firebird };

// A connection to one real server with a fixture schema of the test's own (a PostgreSQL
// schema, a MariaDB database, a Firebird database file), a fresh settings store, every
// "Error" box caught, and a status bar for the windows.
//
// The schema: t_parent (id primary key, code unique), t_child (primary key id, pid; pid
// references t_parent; a check on id), a view v_child and, where the server lists them, a
// sequence s_child.
class TablesServerFixture : public ::testing::TestWithParam<TTestServer>
{
  public:
    TablesServerFixture();
    ~TablesServerFixture() override;

  protected:
    void SetUp() override;
    void TearDown() override;

    // A name as the server stores it (Firebird folds to upper case).
    AnsiString N(const AnsiString& name) const;
    // A name quoted for the server exactly as it is written, its quotes doubled.
    AnsiString Quoted(const AnsiString& name) const;
    // A plain name that MariaDB lists among its keywords ("id", "name") as statements write
    // it: quoted there, as the server stores it elsewhere.
    AnsiString Keyword(const AnsiString& name) const;
    void Exec(const AnsiString& sql);
    // The rows of a statement, cells joined by "|", NULL as "<null>".
    std::vector<AnsiString> Rows(const AnsiString& sql);
    // The same, as a session of its own reads them: what the server holds committed.
    std::vector<AnsiString> RowsElsewhere(const AnsiString& sql);
    // Runs a statement in a session of its own, committed at once.
    void ExecElsewhere(const AnsiString& sql);
    ServerType Server() const;
    // Where the window's server is, for the server's own client.
    const TConnectParams& ServerParams() const { return params_; }
    // The rows of a statement read on a session of its own, in the fixture's schema: what
    // other users of the server see.
    std::vector<AnsiString> OtherRows(const AnsiString& sql);
    // The server's number of the window's session.
    AnsiString SessionId();
    // Which sessions KillSession ends: the window's alone (an administrator ending it), or with
    // every other session the program has open (a server restart).
    enum class TKill { WithItsResults, Alone };
    // Ends the session from another one.
    void KillSession(const AnsiString& id, TKill kill = TKill::WithItsResults);
    // Fills a table (id INTEGER, name VARCHAR) with the ids 1 to rows, each name width x's,
    // from another session.
    void FillNumbered(const AnsiString& table, int rows, int width);
    // A session of its own to the fixture's schema, opened on first use.
    TCustomConnection& Other();
    // The other session changes the first row of t_parent and keeps its transaction open:
    // whatever writes that row waits until it is released.
    void HoldFirstParentRow();
    void ReleaseFirstParentRow();
    // The watched wait was stopped by the user: the box was up, the program stayed alive, and
    // the one box shown is the information that the statement was cancelled, ending with what
    // became of its transaction.
    void ExpectCancelled(const TWaitWatch& watch, const char* transactionNote = "");

    T_ChildTables* OpenWindow();
    // The tables window shown at a size that holds every tab, its questions answered by prompt.
    T_ChildTables* OpenShownWindow(std::shared_ptr<IUserPrompt> prompt);
    // Selects the list row of the named object as a click would; false when it is missing.
    bool Select(T_ChildTables& window, const AnsiString& name);
    std::vector<AnsiString> ListNames(T_ChildTables& window);

    // Set before SetUp (by a constructor): the time zone of every session of the test, the
    // window's, the ones its results are read on and the others: on PostgreSQL a setting of a
    // role of the test's own (ALTER ROLE ... SET timezone) that they log in as, on MariaDB
    // each session's time_zone.
    AnsiString sessionTimeZone;

    TManagedConnection* connection = nullptr;
    std::unique_ptr<TStatusBar> statusBar;
    TStatusBar* statusBarField = nullptr;
    std::vector<AnsiString> errors;
    // The caption of each box in errors.
    std::vector<AnsiString> captions;
    AnsiString prefix;

  private:
    void CreateSchema();
    // The PostgreSQL role of the test's own in sessionTimeZone, made afresh; the parameters
    // log in as it.
    void MakeZoneRole(TConnectParams& params);
    void DropZoneRole();
    void SetZone(TCustomConnection& session);
    std::unique_ptr<TCustomConnection> SessionElsewhere();

    TConnectParams params_;
    TConnectParams adminParams_;
    bool zoneRole_ = false;
    std::unique_ptr<TCustomConnection> other_;
    QTemporaryDir settings_;
    ErrorBox::Handler previousHandler_;
    std::unique_ptr<TCustomConnection> firebird_;
    struct {
        TClientKind Kind = TClientKind::PostgreSQL;
        TConnectParams Params;
    } elsewhere_;
};

std::string ServerName(const ::testing::TestParamInfo<TTestServer>& info);
// Test listings name the server.
void PrintTo(TTestServer server, std::ostream* out);
