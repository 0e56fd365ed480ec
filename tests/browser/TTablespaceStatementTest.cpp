/*
 * Checks the create and drop tablespace statements for each server and the messages that refuse
 * incomplete entries. Names are quoted through a dialect that quotes as the base ISQL does;
 * folders and files go in as string literals with their quotes doubled.
 */
#include "browser/TTablespaceStatement.h"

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

// Fields in order: name, owner, folder, data file and a size in MB, 100 when left out.
TTablespaceEntries Entries(const char* name, const char* owner, const char* location,
                           const char* file, int size = 100)
{
    return {name, owner, location, file, size};
}

} // namespace

// PostgreSQL adds OWNER only when an owner is typed; Oracle puts the data file and size on a
// second line; DB2 takes the name alone.
TEST(TTablespaceStatement, CreatesInEachServersOwnFormWithNamesQuoted)
{
    TPlainDialect sql;
    const struct {
        ServerType server;
        TTablespaceEntries entries;
        const char* expected;
    } cases[] = {
        {stype::PostgreSQL, Entries("ts_data", "", "/srv/ts", ""),
         "CREATE TABLESPACE ts_data LOCATION '/srv/ts'"},
        {stype::PostgreSQL, Entries("ts_data", "app_owner", "/srv/o'brien", ""),
         "CREATE TABLESPACE ts_data OWNER app_owner LOCATION '/srv/o''brien'"},
        {stype::PostgreSQL, Entries("ts data\"; drop", "x y", "/srv/ts", ""),
         "CREATE TABLESPACE \"ts data\"\"; drop\" OWNER \"x y\" LOCATION '/srv/ts'"},
        {stype::Oracle, Entries("USERS2", "", "", "/u01/users2.dbf", 250),
         "CREATE TABLESPACE USERS2\n  DATAFILE '/u01/users2.dbf' SIZE 250M"},
        {stype::DB2, Entries("TS1", "", "", ""), "CREATE TABLESPACE TS1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTablespaceStatement::Create(sql, c.server, c.entries), c.expected);
}

// PostgreSQL needs a folder, Oracle a data file of at least 1 MB, and every server a name; MySQL
// is refused whatever is typed.
TEST(TTablespaceStatement, AnIncompleteEntryIsRefusedWithAMessage)
{
    TPlainDialect sql;
    const struct {
        ServerType server;
        TTablespaceEntries entries;
        const char* message;
    } cases[] = {
        {stype::PostgreSQL, Entries("", "", "/srv/ts", ""), "Please type a tablespace name."},
        {stype::PostgreSQL, Entries("ts", "", "", ""), "Please type the folder of the tablespace."},
        {stype::Oracle, Entries("TS", "", "", ""), "Please type the data file of the tablespace."},
        {stype::Oracle, Entries("TS", "", "", "/u01/ts.dbf", 0),
         "The size of the data file must be at least 1 MB."},
        {stype::MySQL, Entries("ts", "", "/x", "/x"), "This server has no tablespaces to create."},
    };
    for (const auto& c : cases) {
        try {
            TTablespaceStatement::Create(sql, c.server, c.entries);
            ADD_FAILURE() << c.message;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // An empty name is refused on drop as well.
    EXPECT_THROW(TTablespaceStatement::Drop(sql, stype::PostgreSQL, "", {}), std::exception);
}

// Options are three flags; on Oracle the second adds AND DATAFILES, the third CASCADE CONSTRAINTS,
// and any of them brings INCLUDING CONTENTS.
TEST(TTablespaceStatement, DropTakesItsOptionsOnOracleOnly)
{
    TPlainDialect sql;
    const struct {
        ServerType server;
        TTablespaceDropOptions options;
        const char* expected;
    } cases[] = {
        {stype::Oracle, {}, "DROP TABLESPACE USERS2"},
        {stype::Oracle,
         {false, true, false},
         "DROP TABLESPACE USERS2\n INCLUDING CONTENTS AND DATAFILES"},
        {stype::Oracle,
         {true, false, true},
         "DROP TABLESPACE USERS2\n INCLUDING CONTENTS CASCADE CONSTRAINTS"},
        {stype::PostgreSQL, {true, true, true}, "DROP TABLESPACE USERS2;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTablespaceStatement::Drop(sql, c.server, "USERS2", c.options), c.expected);
    EXPECT_EQ(TTablespaceStatement::Drop(sql, stype::PostgreSQL, "odd ts", {}),
              "DROP TABLESPACE \"odd ts\";");
}
