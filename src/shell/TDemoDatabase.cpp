/*
 * Makes a local demo database for the embedded engine, with a saved login for it, on a first run.
 * SeedOnFirstRun adds the login and starts Create on a background thread. The connect preparer set
 * in the constructor runs MakeReady before any Firebird connect to the demo path, so that connect
 * waits for the thread and reports its failure. Create builds the file, runs the schema statements
 * in order, and deletes the file when any statement fails.
 */
#include "shell/TDemoDatabase.h"

#include <filesystem>

#include "core/Exception.h"
#include "core/access/Connect.h"
#include "core/client/TFbConnection.h"
#include "core/settings/AtomicFile.h"
#include "core/settings/ConnectionKinds.h"
#include "core/settings/TLoginManager.h"
#include "core/settings/TPreferences.h"

namespace
{

const char* const DemoUser = "SYSDBA";

// Run in this order: ORDERS refers to CUSTOMERS, and the view, trigger and procedure use tables
// and the sequence made before them.
const char* const DemoSchema[] = {
    R"sql(CREATE TABLE CUSTOMERS (
  ID INTEGER NOT NULL PRIMARY KEY,
  NAME VARCHAR(60) NOT NULL,
  CITY VARCHAR(40),
  CREATED DATE DEFAULT CURRENT_DATE))sql",
    R"sql(CREATE TABLE ORDERS (
  ID INTEGER NOT NULL PRIMARY KEY,
  CUSTOMER_ID INTEGER NOT NULL REFERENCES CUSTOMERS (ID),
  ORDERED_AT TIMESTAMP,
  TOTAL NUMERIC(12,2) CHECK (TOTAL >= 0)))sql",
    R"sql(CREATE INDEX ORDERS_ORDERED_AT_IX ON ORDERS (ORDERED_AT))sql",
    R"sql(CREATE SEQUENCE ORDERS_SEQ)sql",
    R"sql(CREATE VIEW CUSTOMER_TOTALS (NAME, TOTAL) AS
  SELECT c.NAME, SUM(o.TOTAL) FROM CUSTOMERS c JOIN ORDERS o ON o.CUSTOMER_ID = c.ID
  GROUP BY c.NAME)sql",
    R"sql(CREATE TRIGGER ORDERS_BI FOR ORDERS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR ORDERS_SEQ;
END)sql",
    R"sql(CREATE PROCEDURE CUSTOMER_ORDER_COUNT (CUSTOMER_ID INTEGER)
RETURNS (ORDER_COUNT INTEGER) AS
BEGIN
  SELECT COUNT(*) FROM ORDERS WHERE CUSTOMER_ID = :CUSTOMER_ID INTO :ORDER_COUNT;
  SUSPEND;
END)sql",
    R"sql(COMMENT ON TABLE CUSTOMERS IS 'People and companies that place orders')sql",
    R"sql(INSERT INTO CUSTOMERS (ID, NAME, CITY) VALUES (1, 'Ada Lovelace', 'London'))sql",
    R"sql(INSERT INTO CUSTOMERS (ID, NAME, CITY) VALUES (2, 'Alan Turing', 'Manchester'))sql",
    R"sql(INSERT INTO CUSTOMERS (ID, NAME, CITY) VALUES (3, 'Grace Hopper', 'Arlington'))sql",
    R"sql(INSERT INTO ORDERS (CUSTOMER_ID, ORDERED_AT, TOTAL)
  VALUES (1, '2026-01-05 10:30:00', 120.50))sql",
    R"sql(INSERT INTO ORDERS (CUSTOMER_ID, ORDERED_AT, TOTAL)
  VALUES (1, '2026-02-11 16:05:00', 35.00))sql",
    R"sql(INSERT INTO ORDERS (CUSTOMER_ID, ORDERED_AT, TOTAL)
  VALUES (2, '2026-03-02 09:15:00', 980.00))sql",
    R"sql(INSERT INTO ORDERS (CUSTOMER_ID, ORDERED_AT, TOTAL)
  VALUES (3, '2026-03-20 14:45:00', 12.75))sql",
};

} // namespace

TDemoDatabase::TDemoDatabase(AnsiString path) : path_(std::move(path))
{
    SetConnectPreparer([this](ConnectionType type, const AnsiString& server) {
        if (type == ctype::Firebird && server == path_)
            MakeReady();
    });
}

TDemoDatabase::~TDemoDatabase()
{
    SetConnectPreparer(nullptr);
    // The preparer is cleared first so no connect calls into the dying object; wait rather than
    // get keeps a background failure from being rethrown in the destructor.
    if (making_.valid())
        making_.wait();
}

AnsiString TDemoDatabase::DefaultPath()
{
    return TPreferences::Instance()->UserFolder + "demo.fdb";
}

void TDemoDatabase::Create(const AnsiString& path)
{
    // An existing file ends the work, so the Create in MakeReady returns at once after a
    // successful background run.
    if (std::filesystem::exists(path))
        return;
    // The data folder is the user's alone, as the files in it are.
    AtomicFile::MakeFolder(std::filesystem::path(path).parent_path());
    TFbConnection::CreateDatabase(path, DemoUser);
    TConnectParams params;
    params.Server = path;
    params.User = DemoUser;
    params.ApplicationName = "Quendralith";
    TFbConnection connection(params);
    try {
        for (const char* statement : DemoSchema)
            connection.Execute(statement);
    } catch (...) {
        // A half-made demo is worse than none: the next run tries again.
        connection.Disconnect();
        std::filesystem::remove(path);
        throw;
    }
}

void TDemoDatabase::SeedOnFirstRun()
{
    TLoginManager* logins = TLoginManager::Instance();
    // Any saved login means this is not a first run, and then neither the demo login nor the file
    // is made.
    if (logins->Count() > 0)
        return;
    // The embedded engine asks for no password: an empty saved one connects at once.
    logins->Add(DemoUser, path_, "", stype::Firebird, ConnectionTypeName(ctype::Firebird), 0, "", 0,
                true);
    making_ = std::async(std::launch::async, Create, path_);
}

void TDemoDatabase::MakeReady()
{
    try {
        // Moving the future into a temporary leaves making_ invalid, so get runs at most once and
        // later calls go straight to Create; get rethrows whatever the background thread threw.
        if (making_.valid())
            std::future<void>(std::move(making_)).get();
        // After a failed background run has removed the file, a later connect retries the creation
        // here on the calling thread.
        Create(path_);
    } catch (const std::exception& error) {
        throw Exception(AnsiString("The demo database could not be made: ") + error.what());
    }
}
