// Keys typed into the filter bar of the SQL editor's results grid while the "Running..." box
// reads the rest of the result for the filter's first key are not lost: they reach the bar once
// the read has ended, in the order typed, whether the read comes to its end, is stopped by an Esc
// typed into the window, or by the box's Cancel button. The keys come to the window as the
// window system hands them over, while the read is under way.
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataGridProxy.h"
#include "childwin/TDataSetTableModel.h"
#include "core/data/TDataSet.h"
#include "core/ui/TStatementWait.h"
#include "support/TWaitWatch.h"
#include "support/TestServers.h"

namespace
{

// Far more rows than any read meets before it is stopped, streamed as the server makes them.
const char* const Endless = "select a.g * 10000 + b.g as g from generate_series(0, 1999) a(g), "
                            "generate_series(1, 10000) b(g)";

// How the read of the rest ends.
enum class TEnd { ReadToItsEnd, EscTyped, CancelClicked };

class FilterBarKeysOnDisplayTest : public SQLEditorWindowFixture
{
  protected:
    QTableView* Grid() const { return window->findChild<QTableView*>("DBGrid"); }

    // The values of the first column the grid shows, in its order.
    std::vector<QString> Shown() const
    {
        std::vector<QString> values;
        for (int row = 0; row < Grid()->model()->rowCount(); ++row)
            values.push_back(Grid()->model()->index(row, 0).data().toString());
        return values;
    }

    // The data set's values of the first column that hold the text, in its order.
    std::vector<QString> Holding(const QString& text) const
    {
        const TDataSet& rows = *window->GridModel->DataSet();
        std::vector<QString> values;
        for (int row = 0; row < rows.RowCount(); ++row) {
            const QString value = QString::fromUtf8(rows.Cell(row, 0));
            if (value.contains(text))
                values.push_back(value);
        }
        return values;
    }
};

} // namespace

TEST_F(FilterBarKeysOnDisplayTest, KeysTypedWhileTheRestIsReadReachTheBarInOrder)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    ConnectPostgreSQL(params);
    OpenWindow();
    const struct {
        const char* what;
        TEnd end;
        // Rows come slowly enough for the keys to come while they are read.
        const char* statement;
    } cases[] = {
        {"read to its end", TEnd::ReadToItsEnd,
         "select g, pg_sleep(0.0005)::text as s from generate_series(1, 4000) g"},
        {"stopped by Esc", TEnd::EscTyped, Endless},
        {"stopped by Cancel", TEnd::CancelClicked, Endless},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PutText(c.statement, 1);
        PressExecute();
        QApplication::processEvents();
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_FALSE(window->GridModel->DataSet()->AllFetched()) << "rows are left to read";
        if (!window->edtFilterBar->isVisible())
            ClickResultsBar("actFilter");
        QLineEdit* bar = window->edtFilterBar;
        ASSERT_TRUE(bar->isVisible());
        bar->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->hasFocus(); }));

        // The rest of the keys, typed to the window once the read is under way.
        QWindow* keys = window->windowHandle();
        bool typed = false;
        QTimer typist;
        typist.setInterval(20);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (typed || !TStatementWait::Running())
                return;
            typed = true;
            for (const Qt::Key key : {Qt::Key_2, Qt::Key_3})
                QTest::keyClick(keys, key);
            if (c.end == TEnd::EscTyped)
                QTest::keyClick(keys, Qt::Key_Escape);
        });
        typist.start();
        TWaitWatch watch(TStopBy::CancelButton);
        watch.StopWhen = [&typed, &c](QWidget&) { return typed && c.end == TEnd::CancelClicked; };
        QTest::keyClick(bar, Qt::Key_1);
        watch.End();
        typist.stop();
        ASSERT_TRUE(typed) << "the keys came while the rest was read";
        EXPECT_EQ(bar->text(), "123");
        const TDataSet& rows = *window->GridModel->DataSet();
        EXPECT_TRUE(rows.AllFetched());
        if (c.end == TEnd::ReadToItsEnd)
            EXPECT_EQ(rows.RowCount(), 4000);
        else
            EXPECT_LT(rows.RowCount(), 20000000) << "the read was stopped";
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->GridView->Arranging(); }, 60000));
        EXPECT_EQ(Shown(), Holding("123")) << "the grid is filtered by every key";
        EXPECT_TRUE(errors.empty() || c.end != TEnd::ReadToItsEnd) << errors.front();
        errors.clear();
        bar->clear();
    }
}
