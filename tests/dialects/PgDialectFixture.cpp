/*
 * Gives each test two PostgreSQL schemas named after the test, filled by `FixtureStatements`
 * through an admin connection that the manager owns. A second connection is then registered as a
 * connect would register it, and its factory-made dialect is pointed at schema A. `Exec` and
 * `Scalar` run on the admin connection and replace "#a#" and "#b#" with the schema names first.
 * `TearDown` drops both schemas through that same connection.
 */
#include "PgDialectFixture.h"

#include <algorithm>

#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/DialectFactory.h"
#include "dialects/TPostgreSQL.h"
#include "support/RegisterConnection.h"
#include "support/TestServers.h"

namespace
{

// One statement each: the driver sends one statement per call.
const char* const FixtureStatements[] = {
    R"sql(CREATE SCHEMA #a#)sql",
    R"sql(CREATE SCHEMA #b#)sql",
    R"sql(CREATE TABLE #a#.items (id int PRIMARY KEY, label varchar(20) NOT NULL DEFAULT 'x',
          price numeric(10,2), tags text[], code char(3)))sql",
    R"sql(CREATE TABLE #b#.items (zed int, other text))sql",
    R"sql(COMMENT ON TABLE #a#.items IS 'It''s items')sql",
    R"sql(COMMENT ON COLUMN #a#.items.label IS 'the label')sql",
    R"sql(CREATE TABLE #a#.parent (b int, a int, x int, PRIMARY KEY (b, a), UNIQUE (x)))sql",
    R"sql(CREATE TABLE #a#.child (id serial PRIMARY KEY, pa int, pb int,
          CONSTRAINT fk_child FOREIGN KEY (pb, pa) REFERENCES #a#.parent (b, a)
            ON DELETE CASCADE,
          CONSTRAINT ck_pos CHECK (pa > 0)))sql",
    R"sql(CREATE INDEX child_pa_idx ON #a#.child (pa, pb DESC))sql",
    R"sql(CREATE TABLE #a#.meas (logdate date NOT NULL, v int) PARTITION BY RANGE (logdate))sql",
    R"sql(CREATE TABLE #a#.meas_2024 PARTITION OF #a#.meas
          FOR VALUES FROM ('2024-01-01') TO ('2025-01-01'))sql",
    R"sql(CREATE VIEW #a#.v_items AS SELECT id, label FROM #a#.items)sql",
    R"sql(CREATE MATERIALIZED VIEW #a#.mv_items AS SELECT id FROM #a#.items)sql",
    R"sql(CREATE SEQUENCE #a#.seq1 START 5 INCREMENT 2 CACHE 3)sql",
    R"sql(COMMENT ON SEQUENCE #a#.seq1 IS 'numbers')sql",
    R"sql(CREATE DOMAIN #a#.posint AS int CONSTRAINT positive CHECK (VALUE > 0))sql",
    R"sql(CREATE FUNCTION #a#.f(a int) RETURNS int LANGUAGE sql IMMUTABLE AS 'select a + 1')sql",
    R"sql(CREATE FUNCTION #a#.f(a text, b text DEFAULT 'z') RETURNS text LANGUAGE plpgsql
          STABLE STRICT SECURITY DEFINER AS $$
begin
  raise notice 'it''s %', a;
  return a || b;
end;
$$)sql",
    R"sql(CREATE FUNCTION #a#.srf() RETURNS SETOF int LANGUAGE sql
          AS 'select 1 union select 2')sql",
    R"sql(CREATE FUNCTION #a#.plus1(a int) RETURNS int LANGUAGE sql IMMUTABLE RETURN a + 1)sql",
    R"sql(CREATE PROCEDURE #a#.p(x int) LANGUAGE plpgsql AS $$ begin perform x; end $$)sql",
    R"sql(CREATE FUNCTION #a#.trgf() RETURNS trigger LANGUAGE plpgsql
          AS $$ begin return new; end $$)sql",
    R"sql(CREATE TRIGGER trg_b BEFORE INSERT OR UPDATE ON #a#.items
          FOR EACH ROW EXECUTE FUNCTION #a#.trgf())sql",
    R"sql(CREATE TRIGGER trg_a AFTER DELETE ON #a#.items
          FOR EACH STATEMENT EXECUTE FUNCTION #a#.trgf())sql",
    R"sql(CREATE TABLE #a#.base1 (a int))sql",
    R"sql(CREATE TABLE #b#.base2 (b int))sql",
    R"sql(CREATE TABLE #a#.inh (c int) INHERITS (#a#.base1, #b#.base2))sql",
    R"sql(CREATE TABLE #a#."Mixed Case" ("Col A" int))sql",
    R"sql(CREATE INDEX "Mixed Idx" ON #a#."Mixed Case" ("Col A"))sql",
    R"sql(CREATE AGGREGATE #a#.mysum(int) (sfunc = int4pl, stype = int))sql",
};

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// scanned again. With `to` = "pgd_x_a", "#a#.t, #a#.u" becomes "pgd_x_a.t, pgd_x_a.u".
AnsiString Replaced(AnsiString text, const AnsiString& from, const AnsiString& to)
{
    for (size_t at = text.find(from); at != AnsiString::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The name is lower-cased because the statements use the schema names unquoted and PostgreSQL
// folds them to lower case. Keeping `SchemaA` equal to the stored name this way lets comparisons
// match.
AnsiString SchemaPrefix()
{
    AnsiString name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    // Cutting at 50 characters keeps "pgd_" + 50 + "_a" at 56 bytes, under PostgreSQL's 63-byte
    // identifier limit.
    return "pgd_" + name.substr(0, 50);
}

} // namespace

void PgDialectFixture::SetUp()
{
    // When no PostgreSQL server is configured, `SetUp` stops here, before `admin_` is set.
    QDB_NEED(params, TestServers::PostgreSQL());
    SchemaA = SchemaPrefix() + "_a";
    SchemaB = SchemaPrefix() + "_b";

    TDatabaseManager::ReleaseInstance();
    InstallDialectFactory();
    TDatabaseManager* manager = TDatabaseManager::Instance();
    // The manager owns the admin connection; `admin_` is only a pointer to it, valid until the
    // manager is released.
    admin_ = manager->Own(std::make_unique<TCustomConnection>(TClientKind::PostgreSQL, params));
    admin_->Open();
    // This quiets the notices that `DROP ... IF EXISTS` and `CASCADE` raise.
    Exec("SET client_min_messages = warning");
    // Dropping first clears schemas left behind by an earlier run that did not reach `TearDown`.
    Exec("DROP SCHEMA IF EXISTS #a# CASCADE");
    Exec("DROP SCHEMA IF EXISTS #b# CASCADE");
    for (const char* statement : FixtureStatements)
        Exec(statement);

    // This connection, not the admin one, becomes the manager's current entry. Its dialect comes
    // from the factory installed above.
    RegisterConnection(
        TClientKind::PostgreSQL, params,
        {ctype::PostgreSQL, stype::PostgreSQL, params.Server, params.User, params.Database});
    sql_ = std::dynamic_pointer_cast<TPostgreSQL>(manager->GetSQL());
    // The cast yields null when the factory made some other dialect, which fails the test here.
    ASSERT_TRUE(sql_);
    sql_->SetCurrentSchema(SchemaA);
}

void PgDialectFixture::TearDown()
{
    // `admin_` is null when `SetUp` stopped early, and then there are no schemas to drop.
    if (admin_) {
        Exec("DROP SCHEMA IF EXISTS #a# CASCADE");
        Exec("DROP SCHEMA IF EXISTS #b# CASCADE");
    }
    // The dialect reference is released before the manager that made it is released.
    sql_.reset();
    TDatabaseManager::SetDialectFactory(nullptr);
    TDatabaseManager::ReleaseInstance();
}

AnsiString PgDialectFixture::Named(AnsiString sql) const
{
    return Replaced(Replaced(sql, "#a#", SchemaA), "#b#", SchemaB);
}

void PgDialectFixture::Exec(const AnsiString& sql)
{
    admin_->Client().Execute(Named(sql));
}

AnsiString PgDialectFixture::Scalar(const AnsiString& sql)
{
    auto cursor = admin_->Client().Open(Named(sql));
    std::vector<TCellRef> row;
    AnsiString value;
    // The value is copied from the first field's raw bytes. It stays "" when there is no row or
    // the value is NULL.
    if (cursor->Fetch(row) && !row.empty() && !row[0].IsNull)
        value.assign(row[0].Data, row[0].Size);
    // The remaining rows are fetched and discarded, so the cursor is read to its end before it
    // goes out of scope.
    while (cursor->Fetch(row)) {
    }
    return value;
}

std::unique_ptr<TVirtualGridModel> PgDialectFixture::Grid(int columns, bool checks)
{
    auto grid = std::make_unique<TVirtualGridModel>();
    grid->SetColCount(columns);
    grid->SetCheckSupport(checks);
    return grid;
}

std::vector<AnsiString> PgDialectFixture::Properties(TVirtualGridModel& grid)
{
    std::vector<AnsiString> rows;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        rows.push_back(grid.GetCells(0, row) + "=" + grid.GetCells(1, row));
    return rows;
}

std::vector<AnsiString> PgDialectFixture::Lines(const TStrings& strings)
{
    return strings.Lines();
}
