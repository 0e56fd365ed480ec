/*
 * Builds an Oracle manager entry over a strict scripted driver, scripts the current-user and
 * version answers, then constructs `TOracle` on a query of that entry and sets it as the entry's
 * dialect. The final `Sent()` in `SetUp` consumes the statements sent during construction, so each
 * test sees only its own. The remaining helpers format sent statements, grids and string lists for
 * comparison.
 */
#include "OracleDialectFixture.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "core/access/AccessFactories.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/OraCatalogSql.h"
#include "dialects/TOracle.h"

void OracleDialectFixture::SetUp()
{
    TDatabaseManager::ReleaseInstance();
    // With no factory set, the dialect is not made by the factory; it is built by hand below.
    TDatabaseManager::SetDialectFactory(nullptr);
    entry = DialectTest::AddScriptedEntry(ctype::Oracle, stype::Oracle, &driver, "orcl");
    driver->Strict = true;
    On(OraCatalogSql::ReadCurrentUser).Returns({Text("USER"), Number("UID")}, {{"SCOTT", "105"}});
    On(OraCatalogSql::ReadVersion)
        .Returns({Text("BANNER")},
                 {{"Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production"},
                  {"PL/SQL Release 19.0.0.0.0 - Production"}});
    // Both scripted answers must be in place before this line, because the strict driver fails any
    // statement it has no answer for.
    auto dialect = std::make_shared<TOracle>(NewQuery(entry, false));
    sql_ = dialect.get();
    entry->SQL = dialect;
    Sent();
}

void OracleDialectFixture::TearDown()
{
    TDatabaseManager::ReleaseInstance();
}

AnsiString OracleDialectFixture::Marked(const AnsiString& sql)
{
    // Only lower-case letters form a marker name, so "owner = :owner" becomes "owner = ?", while
    // ":A" is left as it is.
    static const std::regex marker(":[a-z]+");
    return std::regex_replace(sql, marker, "?");
}

std::vector<AnsiString> OracleDialectFixture::Sent()
{
    std::vector<AnsiString> sent;
    // `seen_` persists across calls, so each call returns only statements received after the
    // previous call.
    for (; seen_ < driver->Statements.size(); ++seen_) {
        const TScriptedStatement& statement = driver->Statements[seen_];
        AnsiString text = statement.Sql;
        for (size_t i = 0; i < statement.Params.size(); ++i)
            text += (i ? ", " : " | ") +
                    (statement.Params[i].IsNull ? AnsiString("NULL") : statement.Params[i].Text);
        sent.push_back(text);
    }
    return sent;
}

std::unique_ptr<TVirtualGridModel> OracleDialectFixture::Grid(int columns, bool checks)
{
    auto grid = std::make_unique<TVirtualGridModel>();
    grid->SetColCount(columns);
    grid->SetCheckSupport(checks);
    return grid;
}

std::vector<AnsiString> OracleDialectFixture::Properties(TVirtualGridModel& grid)
{
    std::vector<AnsiString> lines;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        lines.push_back(grid.GetCells(0, row) + "=" + grid.GetCells(1, row));
    return lines;
}

std::vector<AnsiString> OracleDialectFixture::Lines(const TStrings& strings)
{
    return {strings.begin(), strings.end()};
}

AnsiString OracleDialectFixture::Upper(AnsiString text)
{
    // Each char is cast to `unsigned char` because `std::toupper` on a negative char value is
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}
