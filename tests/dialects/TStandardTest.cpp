// The generic dialect on the scripted driver: the statement that describes a table, the
// column texts built from the description, and the statements it never sends.
#include "dialects/TStandard.h"

#include <gtest/gtest.h>

#include "DialectTestSupport.h"
#include "core/access/TDatabaseManager.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "dialects/DialectFactory.h"
#include "support/TScriptedConnection.h"

namespace
{

// Each test gets a generic dialect whose only connection is the scripted driver, so every
// statement the dialect sends is recorded in driver->Texts() and can be checked.
class TStandardTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The manager is released in both SetUp and TearDown, so no entry or driver carries over
        // from one test to the next.
        TDatabaseManager::ReleaseInstance();
        // The factory is installed before the entry is added, because SQL is read from the entry
        // right away and no separate dialect creation follows.
        InstallDialectFactory();
        entry = DialectTest::AddScriptedEntry(ctype::ODBC, stype::Other, &driver);
        sql = entry->SQL.get();
        grid.SetColCount(6);
        grid.SetCheckSupport(true);
    }
    void TearDown() override
    {
        // The factory is reset to nullptr so that no later fixture inherits this test's factory.
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
    }

    TScriptedConnection* driver = nullptr;
    TManagedConnection* entry = nullptr;
    ISQL* sql = nullptr;
    TVirtualGridModel grid;
};

} // namespace

TEST_F(TStandardTest, ConstructionAndTheListsItHasNotSendNothing)
{
    EXPECT_EQ(sql->CurrentUser, "");
    EXPECT_EQ(sql->Version, "");
    EXPECT_EQ(sql->GetDataTypes(), "Blob\nMemo\nGraphic\n");
    TStrings names{"kept"};
    sql->FillTableNames(&names);
    sql->FillViews(&grid, true, "0");
    sql->FillSequences(&grid, true, "0");
    sql->FillIndexes(&grid, "t");
    EXPECT_EQ(names.Count(), 1);
    // The streamed text is evaluated only when the check fails, and then the list is non-empty, so
    // front() shows the first statement that was sent.
    EXPECT_TRUE(driver->Texts().empty()) << driver->Texts().front();
}

TEST_F(TStandardTest, ColumnsComeFromTheDescriptionOfAQueryThatReadsNoRow)
{
    auto column = [](const char* name, TFieldType type, int size, bool nullable) {
        TColumnInfo info = TScriptedConnection::Column(name, type, size);
        info.Nullable = nullable;
        return info;
    };
    // The reported sizes do not come from the size given here: the ones read back are Integer 0→4,
    // String 20→21 and BCD 0→34. The third grid column shows 1 for a non-nullable column, and "
    // name " comes back trimmed.
    driver->OnContaining("SELECT * from")
        .Returns({column("id", ftInteger, 0, false), column(" name ", ftString, 20, true),
                  column("memo", ftMemo, 0, true), column("n", ftBCD, 0, true),
                  column("big", ftLargeint, 0, true), column("flag", ftBoolean, 0, true)});
    // The name is wrapped in double quotes and its inner double quotes are doubled, while the
    // apostrophe is left as it is. WHERE 1=0 describes the columns without reading a row.
    sql->FillColumns(&grid, "it's \"odd\"");
    EXPECT_EQ(driver->Texts().back(), "SELECT * from \"it's \"\"odd\"\"\" WHERE 1=0");
    EXPECT_EQ(
        DialectTest::Rows(grid, 4),
        (std::vector<AnsiString>{"id|Integer (4)|1|", "name|String (21)|0|", "memo|Memo (0)|0|",
                                 "n|BCD (34)|0|", "big|LargeInt (8)|0|", "flag|Boolean (2)|0|"}));
    EXPECT_TRUE(grid.GetChecked(0));
    EXPECT_FALSE(grid.GetChecked(1));

    TStrings insert, items{"old"};
    // items started as {"old"} and ends with exactly 6 entries, so the old contents are replaced
    // rather than appended to.
    sql->FillColumnNames(&insert, &items, "plain");
    EXPECT_EQ(driver->Texts().back(), "SELECT * from plain WHERE 1=0");
    ASSERT_EQ(items.Count(), 6);
    EXPECT_EQ(insert[1], "name");
    // No type name holds CHAR or TEXT: strings show in navy too.
    EXPECT_EQ(items[1], "name\\column{}\\color{clNavy}String (21)");
}

TEST_F(TStandardTest, AFailingDescriptionReachesTheCallerAndLeavesTheGridUnlocked)
{
    driver->OnContaining("SELECT * from").Fails("no such table: gone");
    grid.SetRowCount(2);
    // grid keeps its 2 rows after the throw, which shows the failing query is opened before the
    // grid is changed.
    EXPECT_THROW(sql->FillColumns(&grid, "gone"), EDatabaseError);
    EXPECT_EQ(grid.GetRowCount(), 2) << "opened before the grid is touched";
    // A later resize still works, so the failure does not leave the grid locked.
    grid.SetRowCount(1);
    EXPECT_EQ(grid.rowCount(), 1);
}
