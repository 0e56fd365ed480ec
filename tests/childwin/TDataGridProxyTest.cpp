// The data grid's sorted and filtered view shows what Qt's own sorting and filtering proxy shows
// with the typed order on the same rows (equal keys, NULLs, numbers against text, case), and a
// large result is arranged aside: the grid keeps showing its rows and the event loop runs until
// the new order or filter is shown in one change, no row removed or moved one at a time.
#include "childwin/TDataGridProxy.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

#include <QApplication>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>

#include "childwin/TDataSetTableModel.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TSQLQuery.h"
#include "core/data/TCellOrder.h"
#include "core/data/TDataSet.h"
#include "support/TScriptedConnection.h"

namespace
{

// Qt's proxy sorting by the typed order, as the grid sorted before.
class TPlainProxy : public QSortFilterProxyModel
{
  public:
    explicit TPlainProxy(TDataSetTableModel& source) : source_(source)
    {
        setSourceModel(&source);
        setFilterKeyColumn(-1);
        setFilterCaseSensitivity(Qt::CaseInsensitive);
        setFilterRole(Qt::EditRole);
    }

  protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const TFieldType type = source_.DataSet()->Fields()[left.column()].DataType();
        const std::optional<std::string> a = Text(left);
        const std::optional<std::string> b = Text(right);
        return TCellOrder::Compare(type, a ? std::optional<std::string_view>(*a) : std::nullopt,
                                   b ? std::optional<std::string_view>(*b) : std::nullopt) < 0;
    }

  private:
    static std::optional<std::string> Text(const QModelIndex& index)
    {
        const QVariant value = index.data(Qt::EditRole);
        if (value.isNull())
            return std::nullopt;
        return value.toString().toStdString();
    }

    TDataSetTableModel& source_;
};

// The source rows a view shows, top down.
std::vector<int> SourceRows(const QAbstractProxyModel& view)
{
    std::vector<int> rows;
    for (int row = 0; row < view.rowCount(); ++row)
        rows.push_back(view.mapToSource(view.index(row, 0)).row());
    return rows;
}

// Rows of every kind the sort and the filter meet: equal keys, NULLs, numbers 9 and 10, texts
// differing in case and in non-ASCII letters, numbers kept as text.
std::vector<TScriptedRow> MixedRows(int count)
{
    static const char* const names[] = {"Abc", "abc",  "aBd", "Äbc", "äbd", "10",
                                        "9",   "zeta", "",    "x y", "Ünd", "abc"};
    std::vector<TScriptedRow> rows;
    for (int i = 0; i < count; ++i) {
        TScriptedRow row;
        row.push_back(std::to_string(i * 7919 % count));
        row.push_back(i % 13 == 5 ? std::nullopt
                                  : std::optional<AnsiString>(names[std::size_t(i) % 12]));
        row.push_back(i % 5 == 0 ? std::nullopt : std::optional<AnsiString>(std::to_string(i % 4)));
        row.push_back(i % 2 ? "t" : "f");
        row.push_back(std::to_string(i % 9) + "." + std::to_string(i % 10));
        rows.push_back(std::move(row));
    }
    return rows;
}

class TDataGridProxyTest : public ::testing::Test
{
  protected:
    void Open(int rows, bool whole = true)
    {
        script->On("select mixed")
            .Returns({TScriptedConnection::Column("id", ftInteger),
                      TScriptedConnection::Column("name", ftString),
                      TScriptedConnection::Column("maybe", ftInteger),
                      TScriptedConnection::Column("flag", ftBoolean),
                      TScriptedConnection::Column("amount", ftFloat)},
                     MixedRows(rows));
        query.SetSQL("select mixed");
        query.FetchOnOpen = whole;
        query.Open();
        model.SetDataSet(&query);
    }

    // Waits until the view shows what it was asked, the event loop running meanwhile.
    void Arranged()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view.Arranging(); }, 60000));
    }

    std::unique_ptr<TScriptedConnection> owned = std::make_unique<TScriptedConnection>();
    TScriptedConnection* script = owned.get();
    TCustomConnection connection{std::move(owned)};
    TSQLQuery query{connection};
    TDataSetTableModel model;
    TDataGridProxy view{&model, nullptr};
    TPlainProxy plain{model};
};

struct TStep {
    int Column; // -2: the filter only
    Qt::SortOrder Order;
    const char* Filter;
};

// The steps a user takes, one after another, each compared with Qt's proxy taking them too.
const std::vector<std::vector<TStep>> Histories = {
    {{0, Qt::AscendingOrder, ""}, {0, Qt::DescendingOrder, ""}},
    {{1, Qt::AscendingOrder, ""}, {1, Qt::DescendingOrder, ""}, {-1, Qt::AscendingOrder, ""}},
    {{2, Qt::AscendingOrder, ""}, {2, Qt::DescendingOrder, ""}},
    {{1, Qt::AscendingOrder, ""}, {2, Qt::AscendingOrder, ""}, {3, Qt::DescendingOrder, ""}},
    {{4, Qt::AscendingOrder, ""}, {3, Qt::AscendingOrder, ""}},
    {{-2, Qt::AscendingOrder, "AB"}, {-2, Qt::AscendingOrder, "äb"}, {-2, Qt::AscendingOrder, ""}},
    {{-2, Qt::AscendingOrder, "1"}, {2, Qt::DescendingOrder, "1"}, {-2, Qt::AscendingOrder, "tr"}},
    {{0, Qt::AscendingOrder, ""}, {-2, Qt::AscendingOrder, "9"}, {-1, Qt::AscendingOrder, "9"}}};

void Take(QAbstractItemModel& proxy, const TStep& step)
{
    auto* ours = dynamic_cast<TDataGridProxy*>(&proxy);
    if (step.Column >= -1)
        proxy.sort(step.Column, step.Order);
    if (ours)
        ours->SetFilterText(step.Filter);
    else
        static_cast<QSortFilterProxyModel&>(proxy).setFilterFixedString(step.Filter);
}

} // namespace

TEST_F(TDataGridProxyTest, ShowsWhatQtsProxyShowsWithTheTypedOrder)
{
    Open(120);
    for (const std::vector<TStep>& history : Histories) {
        std::string steps;
        for (const TStep& step : history) {
            steps += " [" + std::to_string(step.Column) + (step.Order ? " down" : " up") + " \"" +
                     step.Filter + "\"]";
            Take(view, step);
            Take(plain, step);
            ASSERT_FALSE(view.Arranging()) << "a small result is arranged at once";
            EXPECT_EQ(SourceRows(view), SourceRows(plain)) << steps;
            for (int row = 0; row < view.rowCount(); ++row)
                ASSERT_EQ(view.headerData(row, Qt::Vertical, Qt::DisplayRole),
                          plain.headerData(row, Qt::Vertical, Qt::DisplayRole))
                    << steps;
        }
        Take(view, {-1, Qt::AscendingOrder, ""});
        Take(plain, {-1, Qt::AscendingOrder, ""});
    }
    EXPECT_EQ(view.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "name");
}

TEST_F(TDataGridProxyTest, ALargeResultIsArrangedAsideAndShownInOneChange)
{
    const int rows = TDataGridProxy::ArrangedAtOnce * 6;
    Open(rows);
    QSignalSpy layouts(&view, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(&view, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&view, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(&view, &QAbstractItemModel::rowsMoved);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(0);
    const std::vector<int> before = SourceRows(view);

    // Each step works on more rows than are arranged at once.
    for (const TStep& step : std::vector<TStep>{{1, Qt::DescendingOrder, ""},
                                                {-2, Qt::AscendingOrder, "B"},
                                                {2, Qt::AscendingOrder, "B"},
                                                {-1, Qt::AscendingOrder, "10"}}) {
        const std::vector<int> shown = SourceRows(view);
        layouts.clear();
        ticks = 0;
        Take(view, step);
        Take(plain, step);
        ASSERT_TRUE(view.Arranging());
        EXPECT_EQ(SourceRows(view), shown) << "the grid shows what it had meanwhile";
        ASSERT_NO_FATAL_FAILURE(Arranged());
        EXPECT_GT(ticks, 0) << "the event loop ran meanwhile";
        EXPECT_EQ(layouts.size(), 1) << step.Column << " " << step.Filter;
        EXPECT_EQ(SourceRows(view), SourceRows(plain)) << step.Column << " " << step.Filter;
    }
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(moved.isEmpty());

    Take(view, {-1, Qt::AscendingOrder, ""});
    EXPECT_FALSE(view.Arranging()) << "the rows as they are need no work";
    EXPECT_EQ(SourceRows(view), before);
}

// Rows read in reach an unsorted grid in the one insert the data set tells, and a sorted and
// filtered grid in their places.
TEST_F(TDataGridProxyTest, RowsReadInReachTheGridAsTheyAreOrInTheirPlaces)
{
    Open(3000, false);
    ASSERT_EQ(view.rowCount(), 1000);
    QSignalSpy inserted(&view, &QAbstractItemModel::rowsInserted);
    view.fetchMore({});
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 1000);
    EXPECT_EQ(inserted[0][2].toInt(), 1999);
    EXPECT_EQ(view.rowCount(), 2000);

    // The user's sort reads the rest first.
    Take(view, {0, Qt::DescendingOrder, "9"});
    Take(plain, {0, Qt::DescendingOrder, "9"});
    ASSERT_NO_FATAL_FAILURE(Arranged());
    ASSERT_TRUE(query.AllFetched());
    EXPECT_EQ(SourceRows(view), SourceRows(plain));
}
