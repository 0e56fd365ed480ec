// The routines every dialect shares: list fillers, the filler pattern's guard, the property
// grid, executors, statement builders, the base compile step and the owner split. They run
// on a dialect whose listing statements the test chooses, over the scripted driver.
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "DialectTestSupport.h"
#include "core/EDatabaseError.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "dialects/EFillError.h"
#include "dialects/ISQL.h"
#include "dialects/TStandard.h"
#include "support/TScriptedConnection.h"

using DialectTest::ErrorBoxes;
using DialectTest::FillFailure;
using DialectTest::Rows;

namespace
{

// A dialect with the shared bodies and listing statements of the test's choice, and one
// grid filler built as every dialect builds its fillers: a nested detail read per row.
class TListingDialect : public ISQL
{
  public:
    using ISQL::ISQL;

    // Listing statements the Get*SQL overrides hand back, set by each test before a fill. An empty
    // text stands for a kind the dialect has no statement for. The completion test checks that
    // such a kind is skipped and that no empty statement reaches the driver.
    AnsiString Tables, Views, Sequences;

    // The flag and the text argument are ignored, so every call returns whatever the test last
    // stored.
    AnsiString GetTablesSQL(bool, AnsiString) override { return Tables; }
    AnsiString GetViewsSQL(bool, AnsiString) override { return Views; }
    AnsiString GetSequencesSQL(bool, AnsiString) override { return Sequences; }

    // Built the way the real dialects build their grid fillers. One index cursor, plus one detail
    // query per index row, all run inside the inherited FillGuarded. The tests below check its
    // effect: rows written before a failure stay in the grid, the failure leaves as an EFillError
    // with the database error nested in it, and the grid still takes later fills.
    void FillIndexes(TVirtualGridModel* grid, AnsiString table) override
    {
        FillGuarded(grid, [&] {
            Query->Open("indexes of " + table);
            // The grid row is counted apart from the cursor and advanced together with Next, so
            // the k-th index lands in row k.
            int row = 0;
            for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
                const AnsiString name = Query->FieldByName("sName")->AsString();
                // A second query is opened for the detail because Query is still walking the index
                // rows.
                auto detail = NewQuery(Connection, false);
                detail->Open("columns of " + name);
                // Cells are written only after the detail opened. When "columns of i4" fails, row
                // 3 gets nothing, and the grid keeps just i1 to i3.
                grid->SetCells(0, row, name);
                grid->SetCells(1, row, detail->FieldByName("sName")->AsString());
            }
        });
    }
};

// The two-column shape (name, owner) that the shared list fillers read from every listing answer.
std::vector<TColumnInfo> NameOwner()
{
    return {TScriptedConnection::Column("sName", ftString, 40),
            TScriptedConnection::Column("sOwner", ftString, 40)};
}

class SharedRoutinesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        TDatabaseManager::ReleaseInstance();
        // Installed before the entry is added, because the entry's SQL is read straight after
        // AddScriptedEntry.
        TDatabaseManager::SetDialectFactory([](TManagedConnection* entry) {
            entry->SQL = std::make_shared<TListingDialect>(NewQuery(entry, false));
        });
        // AddScriptedEntry hands the scripted driver back through &driver, so the tests can script
        // answers and read what was sent.
        entry = DialectTest::AddScriptedEntry(ctype::ODBC, stype::Other, &driver);
        // The cast matches the object, since the factory above makes every dialect of this fixture
        // a TListingDialect.
        sql = static_cast<TListingDialect*>(entry->SQL.get());
        grid.SetColCount(4);
    }
    void TearDown() override
    {
        // Both are cleared so that later tests neither build this dialect nor reuse this entry.
        TDatabaseManager::SetDialectFactory(nullptr);
        TDatabaseManager::ReleaseInstance();
    }

    // Texts the driver received since the last call.
    std::vector<AnsiString> Sent()
    {
        // Drops the first `seen` texts and then counts what is left as seen. For example, with 3
        // texts sent the first call returns all 3 and sets seen to 3. After 2 more are sent, the
        // next call returns only those 2.
        std::vector<AnsiString> texts = driver->Texts();
        texts.erase(texts.begin(), texts.begin() + seen);
        seen += texts.size();
        return texts;
    }

    TScriptedConnection* driver = nullptr;
    TManagedConnection* entry = nullptr;
    TListingDialect* sql = nullptr;
    TVirtualGridModel grid;
    size_t seen = 0;
};

} // namespace

// Completion lists come from the table, view and sequence statements in that order. Tables get
// image 0, views 1 and sequences 2, and the names go in exactly as the server gave them.
TEST_F(SharedRoutinesTest, CompletionObjectsSkipKindsWithoutAStatementAndAppend)
{
    // Names as stored: the blanks around " T1 " belong to it.
    driver->On("tables").Returns(NameOwner(), {{" T1 ", "U"}, {"T2", "U"}});
    driver->On("views").Returns(NameOwner(), {{"V1", "U"}});
    driver->On("sequences").Returns(NameOwner(), {{"S1", "U"}});
    struct Case {
        const char* views;
        const char* sequences;
        std::vector<AnsiString> items;
    };
    const Case cases[] = {
        {"views",
         "sequences",
         {"\\image{0}\\column{} T1 ", "\\image{0}\\column{}T2", "\\image{1}\\column{}V1",
          "\\image{2}\\column{}S1"}},
        {"views",
         "",
         {"\\image{0}\\column{} T1 ", "\\image{0}\\column{}T2", "\\image{1}\\column{}V1"}},
        {"", "", {"\\image{0}\\column{} T1 ", "\\image{0}\\column{}T2"}},
    };
    // One pass per case: all three kinds, then without sequences, then tables alone.
    for (const Case& c : cases) {
        sql->Tables = "tables";
        sql->Views = c.views;
        sql->Sequences = c.sequences;
        TStrings insert{"kept"}, items{"kept item"};
        sql->FillCompletionObjects(&insert, &items);
        // The full list is cut to the case's item count plus the kept line. The case without
        // sequences has 3 items, so the list becomes "kept", " T1 ", "T2", "V1".
        std::vector<AnsiString> expectedInsert{"kept", " T1 ", "T2", "V1", "S1"};
        expectedInsert.resize(c.items.size() + 1);
        std::vector<AnsiString> expectedItems{"kept item"};
        expectedItems.insert(expectedItems.end(), c.items.begin(), c.items.end());
        EXPECT_EQ(insert.Lines(), expectedInsert) << c.views << "/" << c.sequences;
        EXPECT_EQ(items.Lines(), expectedItems) << c.views << "/" << c.sequences;
        // Reading Sent() in every pass also keeps each case's statements apart from the next
        // case's.
        for (const AnsiString& text : Sent())
            EXPECT_FALSE(text.empty()) << "an empty statement was run";
    }
}

TEST_F(SharedRoutinesTest, TablesWriteFromRowZeroViewsAndSequencesAppend)
{
    sql->Tables = "tables";
    sql->Views = "views";
    sql->Sequences = "sequences";
    // Names as stored: the blanks around " U " belong to it.
    driver->On("tables").Returns(NameOwner(), {{"T1", " U "}}).Times(2);
    driver->On("views").Returns(NameOwner(), {{"V1", "U"}, {"V2", "W"}});
    driver->On("sequences").Returns(NameOwner(), {{"S1", "U"}});
    grid.SetRowCount(2);
    grid.SetCells(0, 0, "old0");
    grid.SetCells(0, 1, "old1");

    // FillTables overwrites from row 0 and puts owner.name in cell 1 (" U .T1" keeps the owner's
    // blanks). Row 1, "old1", is left standing. Views and sequences are added after the existing
    // rows, so they start at row 2.
    sql->FillTables(&grid, false, "0");
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"T1| U .T1", "old1|"}));
    sql->FillViews(&grid, false, "0");
    sql->FillSequences(&grid, false, "0");
    EXPECT_EQ(Rows(grid, 2),
              (std::vector<AnsiString>{"T1| U .T1", "old1|", "V1|U.V1", "V2|W.V2", "S1|U.S1"}));
    // The -1 for row 1 is never compared: that row is the test's own old cell, which the fillers
    // did not touch.
    const int images[] = {tkTable, -1, tkView, tkView, tkSequence};
    for (int row : {0, 2, 3, 4})
        EXPECT_EQ(grid.GetImage(row), images[row]) << row;

    TStrings names{"first"};
    sql->FillTableNames(&names);
    // The name list gets the bare table name, added after "first".
    EXPECT_EQ(names.Lines(), (std::vector<AnsiString>{"first", "T1"}));

    // The list fillers leave failures to their caller.
    driver->On("tables").Fails("no catalog");
    // ErrorBoxes collects any message box shown. An empty list proves the fillers throw rather
    // than show the failure themselves.
    ErrorBoxes boxes;
    EXPECT_THROW(sql->FillTables(&grid, false, "0"), EDatabaseError);
    EXPECT_THROW(sql->FillTableNames(&names), EDatabaseError);
    EXPECT_TRUE(boxes.Messages.empty());
}

TEST_F(SharedRoutinesTest, FillerFailingAfterThreeRowsKeepsThemAndShowsOneErrorBox)
{
    driver->On("indexes of T")
        .Returns({TScriptedConnection::Column("sName", ftString, 20)},
                 {{"i1"}, {"i2"}, {"i3"}, {"i4"}, {"i5"}});
    for (const char* index : {"i1", "i2", "i3", "i5"})
        driver->On(AnsiString("columns of ") + index)
            .Returns({TScriptedConnection::Column("sName", ftString, 20)}, {{"c"}});
    driver->On("columns of i4").Fails("relation is gone").Times(1);
    grid.SetRowCount(7);

    // The failure reaches the window, which shows it in its one "Error" box.
    ErrorBoxes boxes;
    // FillFailure runs the fill and returns the text of its failure, or "" when it ran through.
    // The second fill below shows "" for success.
    const AnsiString failure = FillFailure([&] { sql->FillIndexes(&grid, "T"); });
    // Rows i1 to i3 were written before i4's detail failed, and they are kept.
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"i1|c", "i2|c", "i3|c"}));
    EXPECT_NE(failure.find("relation is gone"), AnsiString::npos);
    EXPECT_TRUE(boxes.Messages.empty());

    // The grid was unlocked: a later fill works and shows.
    driver->On("columns of i4")
        .Returns({TScriptedConnection::Column("sName", ftString, 20)}, {{"d"}});
    // Five indexes give five rows on both counts, so the 7 rows set up before do not stay.
    EXPECT_EQ(FillFailure([&] { sql->FillIndexes(&grid, "T"); }), "");
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.rowCount(), 5);
}

// The window that shows a fill's failure can still tell what the server said: a lost session,
// the code and the place of the error ride along with the message.
TEST_F(SharedRoutinesTest, AFailedFillCarriesTheServersErrorWithItsType)
{
    driver->On("indexes of T")
        .Returns({TScriptedConnection::Column("sName", ftString, 20)}, {{"i1"}, {"i2"}, {"i3"}});
    for (const char* index : {"i1", "i2"})
        driver->On(AnsiString("columns of ") + index)
            .Returns({TScriptedConnection::Column("sName", ftString, 20)}, {{"c"}});
    const struct {
        const char* Name;
        std::function<void(TScriptedAnswer&)> Failing;
        const char* Message;
        const char* SqlState;
        int Line, Column;
        bool Lost;
    } cases[] = {
        {"lost session", [](TScriptedAnswer& answer) { answer.LosesConnection(); },
         "server closed the connection unexpectedly\nThe next statement runs on a new session: the "
         "settings, temporary tables, locks and prepared statements of the lost one are gone.",
         "08006", -1, -1, true},
        {"server error",
         [](TScriptedAnswer& answer) { answer.Fails("no such column", "42703", 2, 7); },
         "no such column", "42703", 2, 7, false},
    };
    for (const auto& c : cases) {
        // Scripts the third index's detail to fail once, either by losing the connection or with a
        // server error, according to the case.
        c.Failing(driver->On("columns of i3").Times(1));
        std::optional<EDatabaseError> carried;
        try {
            sql->FillIndexes(&grid, "T");
            ADD_FAILURE() << c.Name << ": the fill did not fail";
        } catch (const EFillError& failure) {
            EXPECT_EQ(failure.Message(), c.Message) << c.Name;
            try {
                // The fill error holds the database error as a nested exception. Rethrowing it is
                // how the test gets the EDatabaseError back.
                std::rethrow_if_nested(failure);
            } catch (const EDatabaseError& error) {
                carried = error;
            }
        }
        // Per the cases, a lost session carries SQLSTATE 08006, line and column -1, and a message
        // with the new-session warning added. A server error keeps its own state and position.
        ASSERT_TRUE(carried) << c.Name << ": the fill error carries no database error";
        EXPECT_STREQ(carried->what(), c.Message) << c.Name;
        EXPECT_EQ(carried->SqlState, c.SqlState) << c.Name;
        EXPECT_EQ(carried->Line, c.Line) << c.Name;
        EXPECT_EQ(carried->Column, c.Column) << c.Name;
        EXPECT_EQ(carried->ConnectionLost, c.Lost) << c.Name;
        // The grid is not cleared between cases, and both leave only the two rows filled before
        // index i3.
        EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"i1|c", "i2|c"})) << c.Name;
    }
}

TEST_F(SharedRoutinesTest, QueryAsPropertiesClearsOrAppends)
{
    driver->On("props").Returns({TScriptedConnection::Column("NAME", ftString, 20),
                                 TScriptedConnection::Column("SIZE", ftInteger)},
                                {{" t1 ", "42"}, {"t2", "7"}});
    driver->On("none").Returns({TScriptedConnection::Column("A", ftString, 20)});
    driver->On("bad").Fails("syntax error at \"bad\"");
    grid.SetRowCount(2);
    grid.SetCells(0, 0, "x");
    grid.SetCells(0, 1, "y");

    // Each column becomes one property row, holding the column name and the first row's value.
    // With false, the new rows come after "x" and "y".
    sql->ShowQueryAsProperties(&grid, "props", false);
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"x|", "y|", "NAME| t1", "SIZE|42"}));
    sql->ShowQueryAsProperties(&grid, "none", false);
    // An answer with no rows still lists its columns, with empty values.
    EXPECT_EQ(Rows(grid, 2).back(), "A|");
    sql->ShowQueryAsProperties(&grid, "props", true);
    EXPECT_EQ(Rows(grid, 2), (std::vector<AnsiString>{"NAME| t1", "SIZE|42"}));

    EXPECT_EQ(FillFailure([&] { sql->ShowQueryAsProperties(&grid, "bad", false); }),
              "syntax error at \"bad\"");
    // A failing query with append leaves the two rows there, but with clear the grid is emptied
    // before the query fails, so no rows remain.
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(FillFailure([&] { sql->ShowQueryAsProperties(&grid, "bad", true); }),
              "syntax error at \"bad\"");
    EXPECT_EQ(grid.GetRowCount(), 0);
}

TEST_F(SharedRoutinesTest, CompileReportsTheServersMessageLineByLine)
{
    struct Case {
        // Each case compiles a different source text, "create thing " plus its index, so a failure
        // scripted for one case never answers another.
        const char* error; // nullptr: the server accepts the source
        std::vector<AnsiString> lines;
    };
    const Case cases[] = {
        {nullptr, {"Compile ok"}},
        {"one line", {"one line"}},
        {"first\nsecond", {"first", "second"}},
        {"first\nsecond\n", {"first", "second"}},
        {"first\n\nthird", {"first", "", "third"}},
    };
    for (const Case& c : cases) {
        const AnsiString source = "create thing " + std::to_string(&c - cases);
        // For example, "first\nsecond\n" gives two lines and no empty third. An empty line inside
        // the message, as in "first\n\nthird", is kept.
        if (c.error)
            driver->On(source).Fails(c.error);
        TStrings messages{"before"};
        // The odd start values show that Compile leaves column and line untouched, both on success
        // and on failure.
        int column = -7, line = -9;
        sql->Compile("NAME", okProcedure, source, &messages, &column, &line);
        std::vector<AnsiString> expected{"before"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(messages.Lines(), expected) << source;
        EXPECT_EQ(Sent(), std::vector<AnsiString>{source});
        EXPECT_EQ(column, -7);
        EXPECT_EQ(line, -9);
    }
}

TEST_F(SharedRoutinesTest, ExecutorsSendTheirStatementsAndPassErrorsOn)
{
    // Each executor sends exactly one statement. DropIndex leaves out the table name it is given.
    sql->DropTableObject("T", tkTable);
    sql->DropTableObject("V", tkView);
    sql->DropTableObject("S", tkSequence);
    sql->DropProgram("P", okProcedure);
    sql->DropProgram("F", okFunction);
    sql->DropProgram("PB", okPackageBody);
    sql->DropIndex("IX", "TABLE IS IGNORED");
    sql->DropConstraint("CK", "T");
    sql->SetConstraintState("CK", "T", "DISABLE");
    sql->EnableTrigger("TR");
    sql->DisableTrigger("TR");
    EXPECT_EQ(Sent(), (std::vector<AnsiString>{
                          "drop table T", "drop view V", "drop sequence S", "drop procedure P",
                          "drop function F", "drop package body PB", "drop index IX",
                          "ALTER TABLE T DROP CONSTRAINT CK", "ALTER TABLE T DISABLE CONSTRAINT CK",
                          "alter trigger TR enable", "alter trigger TR disable"}));

    // The failure passes to the caller as EDatabaseError, with no message box shown.
    driver->On("drop table T").Fails("permission denied");
    ErrorBoxes boxes;
    EXPECT_THROW(sql->DropTableObject("T", tkTable), EDatabaseError);
    EXPECT_TRUE(boxes.Messages.empty());
}

TEST_F(SharedRoutinesTest, BuildersAndDefaults)
{
    // The comment is quoted by doubling its apostrophes: "it's" becomes 'it''s'. An empty comment
    // gives ''.
    EXPECT_EQ(sql->CommentColumnSQL("T", "C", "it's"), "COMMENT ON COLUMN T.C IS 'it''s';");
    EXPECT_EQ(sql->CommentColumnSQL("T", "C", ""), "COMMENT ON COLUMN T.C IS '';");
    // The shared defaults: no row count (-1), every object valid, and no rename statement or
    // hidden column.
    EXPECT_EQ(sql->GetRowCount("T"), -1);
    EXPECT_TRUE(sql->IsObjectValid("T", okProcedure));
    EXPECT_EQ(sql->RenameTableSQL("a", "b"), "");
    EXPECT_EQ(sql->GetHiddenColumnName(), "");

    // A dialect without a version query leaves the version empty.
    TStandard standard(NewQuery(entry, false));
    EXPECT_EQ(standard.Version, "");
    EXPECT_EQ(standard.CurrentUser, "");
}

TEST_F(SharedRoutinesTest, SplitOwnerName)
{
    sql->CurrentUser = "ME";
    struct Case {
        const char* given;
        const char* owner;
        const char* name;
    };
    // The split happens at the first dot only, so "A.B.C" gives A and "B.C". A name with no dot
    // gets CurrentUser as its owner. A leading dot gives an empty owner.
    const Case cases[] = {
        {"SCOTT.EMP", "SCOTT", "EMP"},
        {"EMP", "ME", "EMP"},
        {"A.B.C", "A", "B.C"},
        {".EMP", "", "EMP"},
    };
    for (const Case& c : cases) {
        AnsiString name = c.given;
        EXPECT_EQ(sql->SplitOwnerName(name), c.owner) << c.given;
        EXPECT_EQ(name, c.name) << c.given;
    }
}
