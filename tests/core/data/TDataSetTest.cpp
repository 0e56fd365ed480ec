/*
 * Drives TSQLQuery and TDataSet through a scripted driver that answers given SQL texts with fixed
 * columns and rows. Navigation, typed fields, bookmarks, cached edits, observers and fetching in
 * batches are all checked this way. The fixture builds the driver, hands it to a connection, keeps
 * a raw pointer for scripting more answers and sets the SQL; each test opens the query itself.
 * RecordingObserver turns each notification into a short string so the exact sequence can be
 * compared. The last tests cover a data set without a cursor and copying parameter lists.
 */
#include "core/data/TDataSet.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TSQLQuery.h"
#include "support/TScriptedConnection.h"

namespace
{

// A query over a scripted driver answering "select" with three rows of (id, name, flag).
class DataSetTest : public ::testing::Test
{
  protected:
    DataSetTest()
    {
        // The raw pointer is taken before the move because afterwards scripted is empty, and the
        // tests script further answers through driver.
        auto scripted = std::make_unique<TScriptedConnection>();
        driver = scripted.get();
        connection = std::make_unique<TCustomConnection>(std::move(scripted));
        query = std::make_unique<TSQLQuery>(*connection);
        // Row 2 has a NULL name and row 3 an empty one, so the two can be told apart. Row 3's flag
        // is "1", a spelling other than t/f.
        driver->On("select").Returns({TScriptedConnection::Column("id", ftInteger),
                                      TScriptedConnection::Column("name", ftString, 20),
                                      TScriptedConnection::Column("flag", ftBoolean)},
                                     {{"1", "one", "t"}, {"2", std::nullopt, "f"}, {"3", "", "1"}});
        query->SetSQL("select");
    }

    // Reads column 0 of every row through Cell, so row order can be checked after inserts, deletes
    // and CancelUpdates without moving the cursor.
    std::vector<AnsiString> Ids()
    {
        std::vector<AnsiString> ids;
        for (int row = 0; row < query->RowCount(); ++row)
            ids.emplace_back(query->Cell(row, 0));
        return ids;
    }

    TScriptedConnection* driver = nullptr;
    std::unique_ptr<TCustomConnection> connection;
    // Declared after connection, so the query is destroyed first, while the connection it was
    // built on still exists.
    std::unique_ptr<TSQLQuery> query;
};

struct RecordingObserver : IDataSetObserver {
    std::vector<AnsiString> events;
    void DataChanged() override { events.push_back("data"); }
    void LayoutChanged() override { events.push_back("layout"); }
    void RecordChanged(int row) override { events.push_back("record " + std::to_string(row)); }
    void RowsAppended(int first, int count) override
    {
        events.push_back("appended " + std::to_string(first) + "+" + std::to_string(count));
    }
};

} // namespace

TEST_F(DataSetTest, NavigatesAndReadsTypedFields)
{
    query->Open();
    EXPECT_TRUE(query->Active());
    EXPECT_EQ(query->State(), dsBrowse);
    EXPECT_TRUE(query->Bof());
    EXPECT_FALSE(query->Eof());
    EXPECT_EQ(query->RecordCount(), 3);
    EXPECT_EQ(query->FieldCount(), 3);
    // The lookup ignores case, so "NAME" finds the column scripted as name, with the size 20 given
    // there.
    EXPECT_EQ(query->FieldByName("NAME").Size(), 20);
    EXPECT_EQ(query->FieldByName("flag").AsString(), "True");
    EXPECT_TRUE(query->FieldByName("flag").AsBoolean());
    EXPECT_EQ(query->FieldByName("id").AsInteger(), 1);

    query->Next();
    EXPECT_EQ(query->RecNo(), 2);
    EXPECT_TRUE(query->FieldByName("name").IsNull());
    EXPECT_EQ(query->FieldByName("flag").AsString(), "False");
    query->Next();
    EXPECT_FALSE(query->FieldByName("name").IsNull()); // empty text is no NULL
    EXPECT_EQ(query->FieldByName("name").AsString(), "");
    EXPECT_FALSE(query->Eof());
    // Next on the last record sets Eof but leaves RecNo at 3 instead of moving past the end.
    query->Next();
    EXPECT_TRUE(query->Eof());
    EXPECT_EQ(query->RecNo(), 3);
    query->First();
    // Prior on the first record stays there and reports Bof.
    query->Prior();
    EXPECT_TRUE(query->Bof());
    query->Last();
    EXPECT_TRUE(query->Eof());
    EXPECT_EQ(query->FieldByName("id").AsLargeInt(), 3);

    EXPECT_EQ(query->FindField("missing"), nullptr);
    try {
        query->FieldByName("missing");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'missing' not found");
    }
    query->Close();
    EXPECT_FALSE(query->Active());
    // Closing drops the fields, so FieldCount falls back to zero.
    EXPECT_EQ(query->FieldCount(), 0);
}

TEST_F(DataSetTest, BookmarksReturnToTheRecord)
{
    query->Open();
    query->Next();
    const AnsiString mark = query->GetBookmark();
    query->Last();
    query->GotoBookmark(mark);
    EXPECT_EQ(query->FieldByName("id").AsInteger(), 2);
    // "99" names no record and "x" is not a number; both are refused.
    EXPECT_THROW(query->GotoBookmark("99"), EDatabaseError);
    EXPECT_THROW(query->GotoBookmark("x"), EDatabaseError);
}

TEST_F(DataSetTest, EditInsertAppendDeleteAndCancelUpdatesRestoresRowsAsRead)
{
    // With cached updates on, the changes below stay pending until CancelUpdates reverts them to
    // the rows as read.
    query->CachedUpdates = true;
    query->Open();
    query->Edit();
    query->FieldByName("name").SetAsString("uno");
    EXPECT_EQ(query->FieldByName("name").AsString(), "uno");
    EXPECT_EQ(query->FieldByName("name").OldAsString(), "one");
    query->Post();
    // After Post the old value is still the text as read, not the posted one.
    EXPECT_EQ(query->FieldByName("name").OldAsString(), "one");
    EXPECT_EQ(query->Cell(0, 1), "uno");

    query->Next();
    // Insert places the new row before the current record, giving the order 1, 10, 2, 3.
    query->Insert(); // before record 2
    query->FieldByName("id").SetAsInteger(10);
    EXPECT_TRUE(query->FieldByName("id").OldValue().IsNull);
    query->Post();
    // Append always adds at the end. 5000000000 is beyond a 32-bit int, so SetAsLargeInt is used.
    query->Append();
    query->FieldByName("id").SetAsLargeInt(5000000000LL);
    query->Post();
    EXPECT_EQ(Ids(), (std::vector<AnsiString>{"1", "10", "2", "3", "5000000000"}));

    query->First();
    query->Next();
    query->Next(); // id 2
    query->Delete();
    EXPECT_EQ(Ids(), (std::vector<AnsiString>{"1", "10", "3", "5000000000"}));
    query->Insert();
    // Cancelling the insert drops the blank row, so the count stays 4.
    query->Cancel();
    EXPECT_EQ(query->RecordCount(), 4);
    EXPECT_TRUE(query->UpdatesPending());

    query->CancelUpdates();
    EXPECT_FALSE(query->UpdatesPending());
    EXPECT_EQ(Ids(), (std::vector<AnsiString>{"1", "2", "3"}));
    EXPECT_EQ(query->Cell(0, 1), "one");
    // The NULL name of row 1 comes back as NULL, not as empty text.
    EXPECT_TRUE(query->CellIsNull(1, 1));
}

TEST_F(DataSetTest, SettersNeedEditModeAndReadOnlyRefusesChanges)
{
    query->Open();
    // In browse state, setters refuse changes until Edit, Insert or Append.
    EXPECT_THROW(query->FieldByName("id").SetAsInteger(1), EDatabaseError);
    // ReadOnly set on an open query still blocks Edit and Delete. The count of 3 shows that
    // nothing was removed.
    query->ReadOnly = true;
    EXPECT_THROW(query->Edit(), EDatabaseError);
    EXPECT_THROW(query->Delete(), EDatabaseError);
    EXPECT_EQ(query->RecordCount(), 3);
}

TEST_F(DataSetTest, ObserversFollowAndHeldNotificationsBecomeOneDataChanged)
{
    RecordingObserver observer;
    query->AddObserver(&observer);
    query->Open();
    // Open sends the layout first, then one append covering all three rows from row 0.
    EXPECT_EQ(observer.events, (std::vector<AnsiString>{"layout", "appended 0+3"}));

    observer.events.clear();
    query->Next();
    query->Edit();
    query->FieldByName("name").SetAsString("two");
    query->Post();
    // The row number is zero-based: after one Next, the edited record reports as row 1.
    EXPECT_EQ(observer.events, (std::vector<AnsiString>{"record 1"}));

    observer.events.clear();
    // DisableControls nests, so two calls need two EnableControls. The held changes are then
    // reported as a single data notification.
    query->DisableControls();
    query->DisableControls();
    query->Delete();
    query->InsertRecord({TValue::Of(ftInteger, "9"), TValue::Of(ftString, "nine")});
    query->EnableControls();
    EXPECT_TRUE(observer.events.empty());
    query->EnableControls();
    EXPECT_EQ(observer.events, (std::vector<AnsiString>{"data"}));
    // The cursor ends on the inserted record.
    EXPECT_EQ(query->FieldByName("name").AsString(), "nine");

    query->RemoveObserver(&observer);
    query->Close();
    // After RemoveObserver, Close adds nothing to the recorded events.
    EXPECT_EQ(observer.events.size(), 1u);
}

TEST_F(DataSetTest, FetchingCanStopAfterTheFirstRows)
{
    TScriptedRow row{"x", "y", "t"};
    driver->On("select many")
        .Returns({TScriptedConnection::Column("id", ftInteger),
                  TScriptedConnection::Column("name", ftString),
                  TScriptedConnection::Column("flag", ftBoolean)},
                 std::vector<TScriptedRow>(2500, row));
    query->SetSQL("select many");
    // With FetchOnOpen off, Open reads only a first batch of 1000 rows out of 2500.
    query->FetchOnOpen = false;
    query->Open();
    EXPECT_EQ(query->RecordCount(), 1000);
    EXPECT_FALSE(query->AllFetched());
    // FetchMore returns true while rows remain and false once the result is exhausted.
    EXPECT_TRUE(query->FetchMore(1000));
    EXPECT_EQ(query->RecordCount(), 2000);
    // Last fetches the rest of the result before moving to the end.
    query->Last();
    EXPECT_EQ(query->RecordCount(), 2500);
    EXPECT_TRUE(query->AllFetched());
    EXPECT_FALSE(query->FetchMore(10));
    EXPECT_GT(query->MemoryUsed(), 0u);
}

// Rows fetched on another thread while the views read the rows they were told of: they reach
// the data set and its views only when taken, in order, each once; a stop leaves the rest of the
// result to be fetched later; the end of the result is known at once on any thread; a failure
// keeps the rows fetched before it.
TEST_F(DataSetTest, RowsFetchedAsideReachTheViewsWhenTaken)
{
    std::vector<TScriptedRow> rows;
    for (int id = 1; id <= 50000; ++id)
        rows.push_back({std::to_string(id)});
    driver->On("select lots").Returns({TScriptedConnection::Column("id", ftInteger)}, rows);
    query->SetSQL("select lots");
    query->FetchOnOpen = false;
    query->Open();
    ASSERT_EQ(query->RecordCount(), 1000);
    RecordingObserver observer;
    query->AddObserver(&observer);

    // Passed by reference, so the fetch can see a stop requested from outside.
    std::atomic<bool> stopped = false;
    std::atomic<bool> done = false;
    std::thread fetching([&] {
        // The rows fetched here are not part of the data set until TakeFetched moves them in on
        // this thread.
        query->FetchAside(30000, stopped);
        done = true;
    });
    // Counts the rows the views were told of, starting from the first batch of 1000.
    int told = 1000;
    const auto take = [&] {
        query->TakeFetched();
        for (; !observer.events.empty(); observer.events.erase(observer.events.begin())) {
            // Each append must start exactly at the count told so far, which shows the batches
            // arrive in order and none twice.
            ASSERT_EQ(observer.events.front().rfind("appended " + std::to_string(told) + "+", 0),
                      0u)
                << observer.events.front();
            told = query->RecordCount();
        }
        // The rows told read as fetched while the fetch goes on.
        ASSERT_EQ(query->Cell(told - 1, 0), std::to_string(told));
    };
    // Taking while the fetch runs checks reads against rows still arriving.
    while (!done)
        take();
    fetching.join();
    take();
    // 1000 from Open plus the 30000 fetched aside gives 31000.
    EXPECT_EQ(told, 31000);
    EXPECT_FALSE(query->AllFetched());

    // With the stop already set, the call returns without fetching a row.
    stopped = true;
    query->FetchAside(100, stopped);
    EXPECT_EQ(query->RowsFetched(), 31000) << "a stopped fetch fetches nothing";
    stopped = false;
    // 1 << 30 is more than the remaining 19000 rows, so this fetch reaches the end of the result.
    std::thread rest([&] { query->FetchAside(1 << 30, stopped); });
    rest.join();
    // RowsFetched already counts 50000 while RecordCount stays 31000 until TakeFetched.
    EXPECT_TRUE(query->AllFetched()) << "the end is known before the rows are taken";
    EXPECT_EQ(query->RecordCount(), 31000);
    EXPECT_EQ(query->RowsFetched(), 50000);
    take();
    EXPECT_EQ(told, 50000);
    EXPECT_EQ(Ids().back(), "50000");

    driver->On("select broken lots")
        .Returns({TScriptedConnection::Column("id", ftInteger)}, rows)
        .LosesConnection(1500);
    query->SetSQL("select broken lots");
    query->Open();
    EXPECT_THROW(query->FetchAside(5000, stopped), EDatabaseError);
    // After the failure no further rows can come, so the result counts as fully fetched.
    EXPECT_TRUE(query->AllFetched());
    query->TakeFetched();
    EXPECT_EQ(query->RecordCount(), 1500) << "the rows before the failure stay";
}

TEST_F(DataSetTest, LostConnectionWhileFetchingClosesTheDataSet)
{
    // Losing the connection after the first row makes Open throw with ConnectionLost set and
    // leaves the data set closed and empty.
    driver->On("select broken")
        .Returns({TScriptedConnection::Column("id", ftInteger)}, {{"1"}, {"2"}})
        .LosesConnection(1);
    query->SetSQL("select broken");
    try {
        query->Open();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.ConnectionLost);
    }
    EXPECT_FALSE(query->Active());
    EXPECT_EQ(query->RowCount(), 0);
}

TEST(TDataSet, WithoutACursorItIsAnEmptyTableOverItsFieldDefs)
{
    TDataSet table;
    TFieldDefs defs;
    defs.Add("when", ftDateTime);
    defs.Add("amount", ftBCD);
    table.SetFieldDefs(defs);
    // With no cursor, Open gives an empty table shaped by the field defs.
    table.Open();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.Eof());
    table.Append();
    EXPECT_FALSE(table.IsEmpty());
    table.FieldByName("when").SetAsDateTime(45351.75);
    table.FieldByName("amount").SetAsString("-123.4500");
    table.Post();
    EXPECT_EQ(table.FieldByName("when").AsString(), "2024-02-29 18:00:00");
    EXPECT_DOUBLE_EQ(table.FieldByName("when").AsDateTime(), 45351.75);
    // The BCD text keeps its trailing zeros as entered.
    EXPECT_EQ(table.FieldByName("amount").AsString(), "-123.4500");
    EXPECT_EQ(table.FieldList().Count(), 2);
    // CachedUpdates was never set, so the posted row leaves nothing pending.
    EXPECT_FALSE(table.UpdatesPending()) << "changes are cached only when asked";
}

TEST(TParams, AssignCopiesNamesTypesDirectionsAndValues)
{
    TParams source;
    // A parameter of type ftUnknown takes its type from its first setter, so a becomes ftInteger.
    source.CreateParam(ftUnknown, "a", pdInput).SetAsInteger(5);
    source.CreateParam(ftString, "b", pdOutput);
    // Day 2.5 is two days after 1899-12-30 plus half a day, which reads back as 1900-01-01
    // 12:00:00.
    source.CreateParam(ftUnknown, "c", pdInputOutput).SetAsDateTime(2.5);

    TParams copy;
    copy.CreateParam(ftFloat, "old", pdInput);
    // Assign replaces the existing list, so "old" is no longer found.
    copy.Assign(source);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.ParamByName("A").DataType, ftInteger);
    EXPECT_EQ(copy.ParamByName("a").AsInteger(), 5);
    EXPECT_EQ(copy[1].ParamType, pdOutput);
    EXPECT_TRUE(copy[1].IsNull());
    EXPECT_EQ(copy[2].AsString(), "1900-01-01 12:00:00");
    EXPECT_EQ(copy.FindParam("old"), nullptr);
    EXPECT_THROW(copy.ParamByName("old"), EDatabaseError);

    // Clear makes the value NULL but keeps the type the value gave it.
    source.ParamByName("a").Clear();
    EXPECT_EQ(copy.ParamByName("a").AsInteger(), 5) << "a copy, not shared";
    EXPECT_TRUE(source.ParamByName("a").IsNull());
    EXPECT_EQ(source.ParamByName("a").DataType, ftInteger);
}
