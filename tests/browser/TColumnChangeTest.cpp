/*
 * Checks TColumnChange::Statement, which writes the one statement that changes a single property
 * of a column, across servers: PostgreSQL and Firebird use ALTER COLUMN, Oracle uses MODIFY, MSSQL
 * restates the type, and a comment becomes a COMMENT ON statement.
 */
#include "browser/TColumnChange.h"

#include <gtest/gtest.h>

#include "dialects/ISQL.h"

namespace
{

// A dialect that quotes as the base one does and reaches no server.
class TPlainDialect : public ISQL
{
  public:
    TPlainDialect() : ISQL(nullptr) {}
};

// The column name "my col" always needs quotes; "INT" is the current type, which the MSSQL
// not-null change repeats as "INT NOT NULL".
TColumnEdit Edit(TColumnProperty property, const AnsiString& text, bool notNull = false)
{
    return {"my col", property, text, notNull, "INT"};
}

} // namespace

// An empty Default text removes the default: DROP DEFAULT on Firebird, DEFAULT NULL on Oracle,
// while a default change on MSSQL yields no statement. Only the comment statement ends in a
// semicolon.
TEST(TColumnChange, ComposesEachServersColumnChange)
{
    TPlainDialect sql;
    const struct {
        ServerType server;
        TColumnEdit edit;
        const char* expected;
    } cases[] = {
        {stype::PostgreSQL, Edit(TColumnProperty::Type, "bigint"),
         "ALTER TABLE T ALTER COLUMN \"my col\" TYPE bigint"},
        {stype::PostgreSQL, Edit(TColumnProperty::NotNull, "", false),
         "ALTER TABLE T ALTER COLUMN \"my col\" DROP NOT NULL"},
        {stype::PostgreSQL, Edit(TColumnProperty::NotNull, "", true),
         "ALTER TABLE T ALTER COLUMN \"my col\" SET NOT NULL"},
        {stype::PostgreSQL, Edit(TColumnProperty::Default, "5"),
         "ALTER TABLE T ALTER COLUMN \"my col\" SET DEFAULT 5"},
        {stype::Firebird, Edit(TColumnProperty::Default, ""),
         "ALTER TABLE T ALTER COLUMN \"my col\" DROP DEFAULT"},
        {stype::Firebird, Edit(TColumnProperty::NotNull, "", true),
         "ALTER TABLE T ALTER COLUMN \"my col\" SET NOT NULL"},
        {stype::Firebird, Edit(TColumnProperty::Type, "VARCHAR(40)"),
         "ALTER TABLE T ALTER COLUMN \"my col\" TYPE VARCHAR(40)"},
        {stype::MSSQL, Edit(TColumnProperty::NotNull, "", true),
         "ALTER TABLE T ALTER COLUMN \"my col\" INT NOT NULL"},
        {stype::MSSQL, Edit(TColumnProperty::Default, "5"), ""},
        {stype::Oracle, Edit(TColumnProperty::Default, ""),
         "ALTER TABLE T MODIFY \"my col\" DEFAULT NULL"},
        {stype::Oracle, Edit(TColumnProperty::NotNull, "", false),
         "ALTER TABLE T MODIFY \"my col\" NULL"},
        {stype::PostgreSQL, Edit(TColumnProperty::Comment, "it's"),
         "COMMENT ON COLUMN T.\"my col\" IS 'it''s';"},
    };
    // The expected text is streamed as the failure message so that a failing case can be told
    // apart.
    for (const auto& c : cases)
        EXPECT_EQ(TColumnChange::Statement(sql, c.server, "T", c.edit), c.expected) << c.expected;
}
