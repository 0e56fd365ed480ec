/*
 * Checks the CREATE TABLE text built from a list of new columns and its primary key.
 */
#include "browser/TCreateTableStatement.h"

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "dialects/ISQL.h"

namespace
{

// A dialect that quotes as the base one does and reaches no server.
class TPlainDialect : public ISQL
{
  public:
    TPlainDialect() : ISQL(nullptr) {}
};

} // namespace

TEST(TCreateTableStatement, ComposesColumnsAndTheirKey)
{
    TPlainDialect sql;
    // The row with no name is skipped; the key column gets NOT NULL even though its not-null flag
    // is false, and PRIMARY KEY lists it.
    const std::vector<TNewColumn> columns = {{"id", "INTEGER", "", false, true},
                                             {"", "ignored", "", false, false},
                                             {"my col", "VARCHAR(10)", "'a'", true, false}};
    EXPECT_EQ(TCreateTableStatement::Build(sql, stype::PostgreSQL, "new t", columns),
              "CREATE TABLE \"new t\" (\n  id INTEGER NOT NULL,\n  \"my col\" VARCHAR(10) "
              "DEFAULT 'a' NOT NULL,\n  PRIMARY KEY (id)\n)");
    // An empty table name or an empty column list gives no text, while a named column without a
    // type throws.
    EXPECT_EQ(TCreateTableStatement::Build(sql, stype::PostgreSQL, "", columns), "");
    EXPECT_EQ(TCreateTableStatement::Build(sql, stype::PostgreSQL, "t", {}), "");
    EXPECT_THROW(TCreateTableStatement::Build(sql, stype::PostgreSQL, "t", {{"a", "", "", 0, 0}}),
                 Exception);
}
