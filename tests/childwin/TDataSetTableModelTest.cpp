#include "childwin/TDataSetTableModel.h"

#include <atomic>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "core/access/TCustomConnection.h"
#include "core/access/TSQLQuery.h"
#include "core/ui/ErrorBox.h"
#include "support/TScriptedConnection.h"

// A session lost while the grid pages rows in is shown in the error box, nothing escapes
// into the view's own code, and the rows read so far stay.
TEST(TDataSetTableModel, FailedFetchWhileScrollingShowsTheErrorInsteadOfThrowing)
{
    auto driver = std::make_unique<TScriptedConnection>();
    TScriptedConnection* script = driver.get();
    TCustomConnection connection(std::move(driver));
    script->On("select many")
        .Returns({TScriptedConnection::Column("id", ftInteger)},
                 std::vector<TScriptedRow>(3000, TScriptedRow{"7"}))
        .LosesConnection(1500);
    TSQLQuery query(connection);
    query.SetSQL("select many");
    query.FetchOnOpen = false;
    query.Open();

    std::vector<AnsiString> shown;
    const auto previous = ErrorBox::SetHandler(
        [&](const AnsiString& message, const AnsiString&) { shown.push_back(message); });
    TDataSetTableModel model;
    model.SetDataSet(&query);
    ASSERT_EQ(model.rowCount(), 1000);
    ASSERT_TRUE(model.canFetchMore({}));
    EXPECT_NO_THROW(model.fetchMore({}));
    ErrorBox::SetHandler(previous);

    ASSERT_EQ(shown.size(), 1u);
    // The rows read before the loss stay on show; the result ends there.
    EXPECT_TRUE(query.Active());
    EXPECT_EQ(model.rowCount(), 1500);
    EXPECT_FALSE(model.canFetchMore({}));
}

// A statement opens the data set on a worker thread with its controls disabled, as the wait
// for a long statement does: the grid pulls no rows meanwhile (its fetch would run beside the
// worker's on the same cursor), and once the controls are back it shows the rows and pages on.
TEST(TDataSetTableModel, PullsNoRowsWhileTheControlsAreDisabled)
{
    auto driver = std::make_unique<TScriptedConnection>();
    TScriptedConnection* script = driver.get();
    TCustomConnection connection(std::move(driver));
    script->On("select many")
        .Returns({TScriptedConnection::Column("id", ftInteger)},
                 std::vector<TScriptedRow>(3000, TScriptedRow{"7"}));
    TSQLQuery query(connection);
    query.SetSQL("select many");
    query.FetchOnOpen = false;
    TDataSetTableModel model;
    model.SetDataSet(&query);

    query.DisableControls();
    query.Open();
    EXPECT_FALSE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(query.RecordCount(), 1000);
    EXPECT_EQ(model.rowCount(), 0) << "the view still sees the data set closed";

    query.EnableControls();
    ASSERT_EQ(model.rowCount(), 1000);
    ASSERT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 2000);
}

// Binary values read as hex digits, long ones cut; text stays text; the column captions keep
// their start in view.
TEST(TDataSetTableModel, BinaryCellsShowAsHexAndCaptionsAlignLeft)
{
    auto driver = std::make_unique<TScriptedConnection>();
    TScriptedConnection* script = driver.get();
    TCustomConnection connection(std::move(driver));
    const std::string shortBytes("\x00\x01\xfe\xff", 4);
    const std::string longBytes(100, '\x07');
    script->On("select blobs")
        .Returns({TScriptedConnection::Column("name", ftString, 20),
                  TScriptedConnection::Column("picture", ftBlob)},
                 {TScriptedRow{"rdb$relations", shortBytes}, TScriptedRow{"x", longBytes}});
    TSQLQuery query(connection);
    query.SetSQL("select blobs");
    query.Open();
    TDataSetTableModel model;
    model.SetDataSet(&query);

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "rdb$relations");
    EXPECT_EQ(model.index(0, 1).data().toString(), "00 01 fe ff");
    EXPECT_EQ(model.index(1, 1).data().toString(), QString("07 ").repeated(63) + "07 ...");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
}

// The rest of a result read in one go for another window's statement reaches the grid a slice
// at a time from the event loop, which runs between the slices; a read the grid asks for
// itself has all its rows in the grid when it returns.
TEST(TDataSetTableModel, RowsAddedInOneGoReachTheGridInSlicesFromTheEventLoop)
{
    constexpr int Rows = TDataSetTableModel::RowsToldAtOnce * 2 + 1500;
    auto driver = std::make_unique<TScriptedConnection>();
    TScriptedConnection* script = driver.get();
    TCustomConnection connection(std::move(driver));
    script->On("select many")
        .Returns({TScriptedConnection::Column("id", ftInteger)},
                 std::vector<TScriptedRow>(Rows, TScriptedRow{"7"}))
        .Times(2);
    TSQLQuery query(connection);
    query.SetSQL("select many");
    query.FetchOnOpen = false;
    query.Open();
    TDataSetTableModel model;
    model.SetDataSet(&query);
    ASSERT_EQ(model.rowCount(), 1000);

    const std::atomic<bool> never = false;
    query.FetchAside(Rows, never);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    int turns = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&turns] { ++turns; });
    ticker.start(0);
    query.TakeFetched();
    EXPECT_EQ(model.rowCount(), 1000 + TDataSetTableModel::RowsToldAtOnce);
    ASSERT_TRUE(QTest::qWaitFor([&model] { return model.rowCount() == Rows; }));
    EXPECT_EQ(inserted.size(), 3);
    EXPECT_GE(turns, 2) << "the event loop ran between the slices";

    query.Close();
    query.Open();
    ASSERT_EQ(model.rowCount(), 1000);
    EXPECT_TRUE(model.FetchRest());
    EXPECT_EQ(model.rowCount(), Rows);
}
