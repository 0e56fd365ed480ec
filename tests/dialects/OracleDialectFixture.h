#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "DialectTestSupport.h"
#include "core/AnsiString.h"
#include "core/FieldType.h"
#include "core/client/TClientConnection.h"
#include "core/text/TStrings.h"
#include "support/TScriptedConnection.h"

class TManagedConnection;
class TOracle;
class TVirtualGridModel;

// An Oracle connection as a connect makes it, over the scripted driver: the login user
// SCOTT, a server that gives its version, and a strict script (a statement it does not
// answer fails the test's step). Each test scripts the catalog answers it needs, in the
// shapes Oracle gives them: upper-case column names, NUMBER columns as exact numbers, NULLs.
class OracleDialectFixture : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    TOracle& Sql() const { return *sql_; }

    // A statement of the dialect as the driver receives it: ":name" markers become "?".
    static AnsiString Marked(const AnsiString& sql);
    // Scripts the answer to a statement of the dialect.
    TScriptedAnswer& On(const AnsiString& sql) { return driver->On(Marked(sql)); }
    static TColumnInfo Text(const char* name)
    {
        return TScriptedConnection::Column(name, ftString, 128);
    }
    static TColumnInfo Long(const char* name) { return TScriptedConnection::Column(name, ftMemo); }
    static TColumnInfo Number(const char* name) { return TScriptedConnection::Column(name, ftBCD); }

    // The statements received since the last call, texts with their bound values (NULL for
    // a NULL) as "text | value, value".
    std::vector<AnsiString> Sent();

    // A grid of `columns` columns, as the windows make them.
    static std::unique_ptr<TVirtualGridModel> Grid(int columns, bool checks = false);
    static std::vector<AnsiString> Rows(TVirtualGridModel& grid, int columns)
    {
        return DialectTest::Rows(grid, columns);
    }
    // Property grid as "name=value" lines.
    static std::vector<AnsiString> Properties(TVirtualGridModel& grid);
    static std::vector<AnsiString> Lines(const TStrings& strings);
    static AnsiString Upper(AnsiString text);

    TScriptedConnection* driver = nullptr;
    TManagedConnection* entry = nullptr;

  private:
    TOracle* sql_ = nullptr;
    size_t seen_ = 0;
};
