// The tables window on the real servers paints in silver the indexes the server does not use
// (PostgreSQL's index left invalid by a failed CREATE INDEX CONCURRENTLY, MariaDB's ignored
// index, Firebird's inactive one) and the constraints it does not hold the rows to
// (PostgreSQL's NOT VALID, and from 18 on NOT ENFORCED); the others in the grid's own colour.
#include <gtest/gtest.h>

#include <QTest>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "support/PaintedText.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildTables.h"

namespace
{

// Silver, 0xC0C0C0, where the letters cover whole pixels.
bool Silver(const QColor& ink)
{
    return ink.red() == ink.green() && ink.green() == ink.blue() && ink.red() >= 0xB0 &&
           ink.red() <= 0xD0;
}

class UnusedKeysOnDisplayTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(MakeUnusedKeys());
        window.reset(OpenWindow());
        window->resize(1100, 760);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const QModelIndex child =
            window->ui->TablesList->model()->index(RowOf(List(), N("t_child")), 0);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(List(), child));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Columns()->GetRowCount() == 3; }));
    }
    void TearDown() override
    {
        window.reset();
        TablesServerFixture::TearDown();
    }

    // What each server has of an index it keeps but does not use, and of a constraint it does
    // not hold the rows to.
    void MakeUnusedKeys()
    {
        Exec("CREATE INDEX ix_child_pid ON t_child (pid)");
        switch (GetParam()) {
        case TTestServer::PostgreSQL:
            // Two children named alike: the unique index built concurrently fails and stays.
            Exec("INSERT INTO t_child (id, pid, name) VALUES (4, 2, 'one')");
            try {
                Exec("CREATE UNIQUE INDEX CONCURRENTLY ix_child_name ON t_child (name)");
                FAIL() << "the server built a unique index over duplicates";
            } catch (const std::exception&) {
            }
            Exec("ALTER TABLE t_child ADD CONSTRAINT ck_name CHECK (name <> 'one') NOT VALID");
            if (Enforcement())
                Exec("ALTER TABLE t_child ADD CONSTRAINT ck_short CHECK (length(name) < 4) "
                     "NOT ENFORCED");
            break;
        case TTestServer::MariaDB:
            Exec("CREATE INDEX ix_child_name ON t_child (name)");
            Exec("ALTER TABLE t_child ALTER INDEX ix_child_name IGNORED");
            break;
        case TTestServer::Firebird:
            Exec("CREATE INDEX ix_child_name ON t_child (name)");
            Exec("ALTER INDEX ix_child_name INACTIVE");
            break;
        }
    }
    bool Enforcement() const { return connection->GetConnection()->ServerVersionAtLeast(18, 0); }

    TVirtualGrid* List() const { return window->ui->TablesList; }
    TVirtualGrid* Columns() const { return window->ui->ColumnsGrid; }
    static int RowOf(TVirtualGrid* grid, const AnsiString& name)
    {
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (grid->GetCells(0, row) == name)
                return row;
        return -1;
    }
    // The names of the grid's rows whose text the tab paints in silver, and of those painted
    // in the grid's own colour, each cell of the row looked at.
    void ExpectSilverRows(QWidget* tab, TVirtualGrid* grid, const std::vector<AnsiString>& silver)
    {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickTab(window->ui->Indexes_Constraints, tab));
        ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->GetRowCount() > 0; }));
        // No row is highlighted: each shows its own colours.
        grid->clearSelection();
        grid->setCurrentIndex({});
        for (int row = 0; row < grid->GetRowCount(); ++row) {
            const AnsiString name = grid->GetCells(0, row);
            const bool expected = std::find(silver.begin(), silver.end(), name) != silver.end();
            for (int column = 0; column < grid->header()->count(); ++column) {
                const QModelIndex cell = grid->model()->index(row, column);
                if (cell.data().toString().isEmpty())
                    continue;
                const QColor ink = PaintedText::Ink(grid, cell);
                EXPECT_EQ(Silver(ink), expected)
                    << name << " column " << column << " painted " << ink.name().toStdString();
                if (!expected) {
                    EXPECT_LT(ink.lightness(), 0x80) << name << " column " << column;
                }
            }
        }
        for (const AnsiString& name : silver)
            EXPECT_GE(RowOf(grid, name), 0) << name << " is not listed";
    }

    std::unique_ptr<T_ChildTables> window;
};

TEST_P(UnusedKeysOnDisplayTest, IndexesTheServerDoesNotUseArePaintedSilver)
{
    ASSERT_NO_FATAL_FAILURE(
        ExpectSilverRows(window->ui->TabIndexes, window->ui->IndexesGrid, {N("ix_child_name")}));
    EXPECT_GE(RowOf(window->ui->IndexesGrid, N("ix_child_pid")), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(UnusedKeysOnDisplayTest, ConstraintsNotHeldToTheRowsArePaintedSilver)
{
    // The window shows no constraints tab for MariaDB, which has none to switch off anyway.
    if (GetParam() == TTestServer::MariaDB)
        return;
    std::vector<AnsiString> silver;
    if (GetParam() == TTestServer::PostgreSQL)
        silver.push_back("ck_name");
    if (GetParam() == TTestServer::PostgreSQL && Enforcement())
        silver.push_back("ck_short");
    ASSERT_NO_FATAL_FAILURE(
        ExpectSilverRows(window->ui->TabConstraints, window->ui->ConstraintsGrid, silver));
    EXPECT_GE(RowOf(window->ui->ConstraintsGrid, N("ck_child")), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Servers, UnusedKeysOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

} // namespace
