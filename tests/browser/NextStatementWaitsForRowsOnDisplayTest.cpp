// A result streams on the user's session as the server sends it: the SQL editor shows its first
// rows at once, and a statement another window runs on the same connection meanwhile waits for
// the rest in the "Running..." box, which counts the rows read; its Cancel stops that read (the
// rows read stay, and the first window says the statement was stopped), and the waiting
// statement then runs.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "EditorWindowsFixture.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/data/TDataSet.h"
#include "editor/T_ChildSQL.h"
#include "support/TWaitWatch.h"

namespace
{

class NextStatementWaitsForRowsOnDisplay : public EditorWindowsFixture
{
  protected:
    T_ChildSQL* first = nullptr;
    T_ChildSQL* second = nullptr;
};

constexpr int Endless = 100000000;

int RowsCounted(const QString& progress)
{
    static const QString before = "Reading the rest of a result first: ";
    if (!progress.startsWith(before) || !progress.endsWith(" rows"))
        return -1;
    return progress.mid(before.size(), progress.size() - before.size() - 5).toInt();
}

} // namespace

TEST_P(NextStatementWaitsForRowsOnDisplay, ItWaitsInTheBoxCountingTheRowsAndCancelStopsTheRead)
{
    const QString endless = GetParam() == TTestServer::PostgreSQL
                                ? QString("SELECT g FROM generate_series(1, %1) g").arg(Endless)
                                : QString("SELECT seq FROM seq_1_to_%1").arg(Endless);
    first = ShownWindow();
    second = ShownWindow();
    Run(*first, endless);
    ASSERT_TRUE(errors.empty()) << errors[0];
    TDataSet& rows = *first->GridModel->DataSet();
    ASSERT_GT(rows.RecordCount(), 0) << "the first rows show before the statement has ended";
    ASSERT_FALSE(rows.AllFetched());

    QString progress;
    int counted = -1;
    TWaitWatch watch(TStopBy::CancelButton);
    // Stopped once the box has counted rows read, as the user sees them.
    watch.StopWhen = [&](QWidget& box) {
        const auto* line = box.findChild<QLabel*>("lblProgress");
        progress = line && line->isVisible() ? line->text() : QString();
        counted = RowsCounted(progress);
        return counted > rows.RecordCount();
    };
    Run(*second, "SELECT 42");
    watch.End();

    ASSERT_TRUE(watch.Stopped) << progress.toStdString();
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_GT(counted, 0) << progress.toStdString();
    EXPECT_EQ(second->GridModel->index(0, 0).data().toString(), "42")
        << "the waiting statement ran once the read was stopped";
    EXPECT_TRUE(rows.AllFetched());
    EXPECT_GE(rows.RecordCount(), counted) << "the rows read stay";
    EXPECT_LT(rows.RecordCount(), Endless);
    // Rows by the hundred thousand reach the grid in slices, the window alive meanwhile.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return first->GridModel->rowCount() == rows.RecordCount(); }, 60000));
    EXPECT_EQ(first->GridModel->index(0, 0).data().toString(), "1");
    EXPECT_TRUE(first->StandingOutcome().starts_with("The statement was stopped after "))
        << "the first window tells it: " << first->StandingOutcome();
    EXPECT_EQ(statusBarField->PanelText(0).find("stopped"), AnsiString::npos)
        << "the second window shows its own outcome: " << statusBarField->PanelText(0);
}

// A filter typed while the rows still arrive reads the rest first; stopped in the box, the read
// leaves the rows read filtered, and the rows the box reads later for another window's
// statement reach the grid filtered too.
TEST_P(NextStatementWaitsForRowsOnDisplay, AFilterWhoseReadIsStoppedFiltersTheRowsRead)
{
    // More than any server sends before the box shows, on a quiet machine too.
    constexpr int Total = 100000000;
    const QString rowsAsked = GetParam() == TTestServer::PostgreSQL
                                  ? QString("SELECT g FROM generate_series(1, %1) g").arg(Total)
                                  : QString("SELECT seq FROM seq_1_to_%1").arg(Total);
    first = ShownWindow();
    second = ShownWindow();
    Run(*first, rowsAsked);
    ASSERT_TRUE(errors.empty()) << errors[0];
    TDataSet& rows = *first->GridModel->DataSet();
    ASSERT_FALSE(rows.AllFetched());
    // The rows of the data set holding a 7, in their order.
    const auto sevens = [&rows] {
        std::vector<QString> found;
        for (int row = 0; row < rows.RecordCount(); ++row)
            if (rows.Cell(row, 0).find('7') != std::string_view::npos)
                found.push_back(QString::fromUtf8(rows.Cell(row, 0)));
        return found;
    };
    const auto shown = [this] {
        std::vector<QString> found;
        QAbstractItemModel* grid = first->findChild<QTableView*>("DBGrid")->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            found.push_back(grid->index(row, 0).data().toString());
        return found;
    };

    QApplication::setActiveWindow(first);
    first->actFilter->trigger();
    ASSERT_TRUE(first->edtFilterBar->isVisible());
    TWaitWatch watch(TStopBy::CancelButton);
    watch.StopWhen = [&rows](QWidget&) { return rows.RowsFetched() > 100000; };
    QTest::keyClicks(first->edtFilterBar, "7");
    watch.End();
    ASSERT_TRUE(watch.Stopped);
    EXPECT_TRUE(rows.AllFetched()) << "the stopped read ended the result";
    EXPECT_LT(rows.RecordCount(), Total);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !first->GridView->Arranging(); }, 60000));
    EXPECT_EQ(first->edtFilterBar->text(), "7");
    ASSERT_GT(sevens().size(), 0u);
    EXPECT_EQ(shown(), sevens()) << "the rows read are filtered";

    Run(*second, "SELECT 42");
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(second->GridModel->index(0, 0).data().toString(), "42");
    EXPECT_EQ(shown(), sevens()) << "the filtered rows stay as they were";
}

INSTANTIATE_TEST_SUITE_P(Servers, NextStatementWaitsForRowsOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB),
                         ServerName);
