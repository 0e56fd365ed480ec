// The constraints window's Create on the real servers, clicked as a user clicks it: the
// constraint dialog opens with no table, the user chooses one, sees its key columns, ticks a
// column in the Selected column, names the constraint and executes; the list then shows the new
// constraint. The main window offers this window on PostgreSQL and Firebird only; on MariaDB, where
// the server has no schema-wide list of constraints here, the window is opened directly to work the
// dialog there.
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/T_ChildConstraints.h"
#include "browser/T_dlgAddConstraint.h"
#include "browser/T_dlgSQLPreview.h"
#include "childwin/TScriptedPrompt.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/grid/VirtualGrid.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildBasic.h"
#include "ui_T_dlgAddConstraint.h"
#include "ui_T_dlgSQLPreview.h"

namespace
{

class ConstraintsWindowCreateOnDisplayTest : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        TModalRunner::SetRunner({});
        TablesServerFixture::TearDown();
    }

    static int RowOf(TVirtualGrid* grid, const AnsiString& name)
    {
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (grid->GetCells(0, row) == name)
                return row;
        return -1;
    }

    // The shown text of a grid's cell.
    static QString Shown(TVirtualGrid* grid, int row, int column = 0)
    {
        return grid->model()->index(row, column).data(Qt::DisplayRole).toString();
    }

    // The user's work in the dialog; what it saw is kept for the checks after.
    void WorkDialog(T_dlgAddConstraint& dialog)
    {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        tableBoxEnabled = dialog.ui->cbTable->isEnabled();
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(dialog.ui->cbTable, Text(N("t_child"))));
        TVirtualGrid* columns = dialog.ui->ColumnsGrid;
        ASSERT_TRUE(QTest::qWaitFor([&] { return columns->GetRowCount() == 3; }));
        for (const char* column : {"id", "pid", "name"}) {
            const int row = RowOf(columns, N(column));
            ASSERT_GE(row, 0) << column;
            shownColumns << Shown(columns, row);
            keyImages.push_back(columns->GetImage(row));
        }
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(dialog.ui->cbType, "Unique"));
        foreignPanelShown = dialog.ui->pnlForeign->isVisible();
        for (int column = 0; column < columns->header()->count(); ++column)
            shownHeaders << columns->model()->headerData(column, Qt::Horizontal).toString();
        const QModelIndex selected = columns->model()->index(RowOf(columns, N("name")), 1);
        // The box is drawn in the Selected column, beside the name and its picture.
        const QRect box =
            ScreenClick::ItemPart(columns, selected, QStyle::SE_ItemViewItemCheckIndicator);
        const int selectedLeft = columns->header()->sectionViewportPosition(1);
        boxInSelectedColumn =
            box.left() >= selectedLeft &&
            box.right() < selectedLeft + columns->header()->sectionSize(1) &&
            !columns->model()->index(selected.row(), 0).data(Qt::CheckStateRole).isValid() &&
            Shown(columns, selected.row(), 1).isEmpty();
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickCheckBox(columns, selected));
        ASSERT_TRUE(columns->GetChecked(RowOf(columns, N("name"))));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(dialog.ui->edtName));
        QTest::keyClicks(QApplication::focusWidget(), "uq_child_name");
        ASSERT_EQ(dialog.ui->edtName->text(), "uq_child_name");
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(dialog.findChild<QPushButton*>("btnExecute")));
    }

    static QString Text(const AnsiString& text) { return QString::fromStdString(text); }

    void TickColumn(TVirtualGrid* columns, const char* column)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(columns, N(column)) >= 0; })) << column;
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickCheckBox(
            columns, columns->model()->index(RowOf(columns, N(column)), 1)));
        ASSERT_TRUE(columns->GetChecked(RowOf(columns, N(column))));
    }

    // The names of the table's constraints as the server's catalog holds them.
    std::multiset<AnsiString> ConstraintsOf(const char* table)
    {
        const std::vector<AnsiString> rows =
            Server() == stype::Firebird
                ? RowsElsewhere("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS "
                                "WHERE RDB$RELATION_NAME = '" +
                                N(table) + "'")
                : RowsElsewhere("SELECT CONSTRAINT_NAME FROM information_schema.TABLE_CONSTRAINTS "
                                "WHERE TABLE_NAME = '" +
                                AnsiString(table) + "' AND TABLE_SCHEMA = '" + prefix + "'");
        std::multiset<AnsiString> names(rows.begin(), rows.end());
        // MariaDB names every primary key PRIMARY.
        if (names.count("PRIMARY"))
            names.insert("pk_new");
        return names;
    }

    bool tableBoxEnabled = false;
    bool foreignPanelShown = true;
    QStringList shownHeaders;
    bool boxInSelectedColumn = false;
    QStringList shownColumns;
    std::vector<int> keyImages;
};

using ConstraintsWindowDetailsOnDisplayTest = ConstraintsWindowCreateOnDisplayTest;

TEST_P(ConstraintsWindowCreateOnDisplayTest, CreateChoosesATableAndAddsTheTickedConstraint)
{
    std::unique_ptr<T_ChildConstraints> window(
        T_ChildWin::Create<T_ChildConstraints>(nullptr, &statusBarField));
    window->resize(760, 480);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TVirtualGrid* list = window->ui->MainList;
    ASSERT_LT(RowOf(list, N("uq_child_name")), 0);

    bool dialogShown = false;
    TModalRunner::SetRunner([&](QDialog& shown) {
        dialogShown = true;
        auto& dialog = dynamic_cast<T_dlgAddConstraint&>(shown);
        WorkDialog(dialog);
        return dialog.result();
    });
    ScreenClick::ClickButtonOf(window->findChild<QWidget*>("TBXToolbar2"), window->actCreate);
    ASSERT_TRUE(dialogShown);
    EXPECT_TRUE(errors.empty()) << errors.front();

    EXPECT_TRUE(tableBoxEnabled);
    EXPECT_EQ(shownColumns, (QStringList{Text(N("id")), Text(N("pid")), Text(N("name"))}));
    // id is in the primary key, pid in the primary and the foreign key, name in neither.
    EXPECT_EQ(keyImages, (std::vector<int>{1, 3, 0}));
    EXPECT_FALSE(foreignPanelShown);
    EXPECT_EQ(shownHeaders, (QStringList{"Name", "Selected"}));
    EXPECT_TRUE(boxInSelectedColumn);

    // The list was read again: the new constraint shows with the picture of a unique key.
    if (GetParam() == TTestServer::MariaDB) {
        EXPECT_EQ(list->GetRowCount(), 0);
    } else {
        const int row = RowOf(list, N("uq_child_name"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(Shown(list, row), Text(N("uq_child_name")));
        EXPECT_EQ(list->GetCells(2, row), "U");
        EXPECT_FALSE(list->model()->index(row, 0).data(Qt::DecorationRole).isNull());
    }
    ExecElsewhere("INSERT INTO " + N("t_child") + " (id, pid, name) VALUES (4, 2, 'four')");
    EXPECT_THROW(
        ExecElsewhere("INSERT INTO " + N("t_child") + " (id, pid, name) VALUES (5, 2, 'four')"),
        std::exception)
        << "the server holds the unique constraint";
}

// Each kind of constraint made from the window, on a table of its own: the table is chosen in
// its box for a check too, the preview shows the statement, and the server then holds it.
TEST_P(ConstraintsWindowCreateOnDisplayTest, EveryKindIsMadeFromTheWindow)
{
    ExecElsewhere("CREATE TABLE t_new (a INTEGER NOT NULL, b INTEGER, c INTEGER)");
    std::unique_ptr<T_ChildConstraints> window(
        T_ChildWin::Create<T_ChildConstraints>(nullptr, &statusBarField));
    window->resize(760, 480);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const struct {
        const char* Kind;
        const char* Name;
        std::function<void(T_dlgAddConstraint&)> Work;
        const char* Shown;
    } kinds[] = {
        {"Check", "ck_new_c",
         [](T_dlgAddConstraint& dialog) {
             EXPECT_FALSE(dialog.ui->ColumnsGrid->isVisible());
             // The table box and its label stand level with the check field and its label,
             // the box wide enough for a table's name.
             const auto middle = [&dialog](QWidget* widget) {
                 return widget->mapTo(&dialog, widget->rect().center()).y();
             };
             EXPECT_LE(std::abs(middle(dialog.ui->lblTable) - middle(dialog.ui->lblCheck)), 3);
             EXPECT_LE(std::abs(middle(dialog.ui->cbTable) - middle(dialog.ui->edtCheck)), 3);
             EXPECT_GE(dialog.ui->cbTable->width(), dialog.ui->edtCheck->width() / 3);
             ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtCheck, "c > 0"));
         },
         "CHECK (c > 0)"},
        {"Primary key", "pk_new",
         [this](T_dlgAddConstraint& dialog) { TickColumn(dialog.ui->ColumnsGrid, "a"); },
         "PRIMARY KEY"},
        {"Unique", "uq_new_b",
         [this](T_dlgAddConstraint& dialog) { TickColumn(dialog.ui->ColumnsGrid, "b"); }, "UNIQUE"},
        {"Foreign key", "fk_new_parent",
         [this](T_dlgAddConstraint& dialog) {
             TickColumn(dialog.ui->ColumnsGrid, "b");
             ASSERT_NO_FATAL_FAILURE(
                 ScreenClick::Choose(dialog.ui->cbRefTable, Text(N("t_parent"))));
             TickColumn(dialog.ui->RefColumnsGrid, "id");
         },
         "REFERENCES"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Kind);
        QString previewed;
        TModalRunner::SetRunner([&](QDialog& shown) {
            if (auto* preview = dynamic_cast<T_dlgSQLPreview*>(&shown)) {
                previewed = QString::fromStdString(preview->EditorText());
                return int(QDialog::Rejected);
            }
            auto& dialog = dynamic_cast<T_dlgAddConstraint&>(shown);
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            EXPECT_NO_FATAL_FAILURE(ScreenClick::Choose(dialog.ui->cbType, kind.Kind));
            EXPECT_NO_FATAL_FAILURE(ScreenClick::Choose(dialog.ui->cbTable, Text(N("t_new"))));
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return kind.Kind == AnsiString("Check") ||
                       dialog.ui->ColumnsGrid->GetRowCount() == 3;
            }));
            kind.Work(dialog);
            EXPECT_NO_FATAL_FAILURE(ScreenClick::TypeInto(dialog.ui->edtName, kind.Name));
            EXPECT_NO_FATAL_FAILURE(
                ScreenClick::Click(dialog.findChild<QPushButton*>("btnPreview")));
            EXPECT_NO_FATAL_FAILURE(
                ScreenClick::Click(dialog.findChild<QPushButton*>("btnExecute")));
            return dialog.result();
        });
        ScreenClick::ClickButtonOf(window->findChild<QWidget*>("TBXToolbar2"), window->actCreate);
        EXPECT_TRUE(errors.empty()) << errors.front();
        errors.clear();
        EXPECT_TRUE(previewed.contains(kind.Shown)) << previewed.toStdString();
        EXPECT_EQ(ConstraintsOf("t_new").count(N(kind.Name)), 1u) << kind.Name;
    }
    EXPECT_THROW(ExecElsewhere("INSERT INTO " + N("t_new") + " (a, b, c) VALUES (1, 1, -1)"),
                 std::exception)
        << "the server holds the check";
}

// The details shown always belong to the chosen row: after Create's Execute the list is read
// again with the constraint chosen before still chosen and its details read anew; after a
// drop, which leaves no row chosen, the dropped constraint's details are gone.
TEST_P(ConstraintsWindowDetailsOnDisplayTest, TheDetailsBelongToTheChosenRowAfterTheListIsReadAgain)
{
    std::unique_ptr<T_ChildConstraints> window(
        T_ChildWin::Create<T_ChildConstraints>(nullptr, &statusBarField));
    auto prompt = std::make_shared<TScriptedPrompt>();
    window->Prompt = prompt;
    window->resize(760, 480);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TVirtualGrid* list = window->ui->MainList;
    TVirtualGrid* grid = window->ui->Grid;
    const auto chosen = [list] {
        return list->currentIndex().isValid() ? list->GetCells(0, list->currentIndex().row())
                                              : AnsiString();
    };
    // The details name the constraint they are of.
    const auto detailsOf = [grid](const AnsiString& name) {
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (grid->model()->index(row, 1).data().toString().toStdString() == name)
                return true;
        return false;
    };
    const int checkRow = RowOf(list, N("ck_child"));
    ASSERT_GE(checkRow, 0);
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, list->model()->index(checkRow, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detailsOf(N("ck_child")); }));

    TModalRunner::SetRunner([&](QDialog& shown) {
        auto& dialog = dynamic_cast<T_dlgAddConstraint&>(shown);
        WorkDialog(dialog);
        return dialog.result();
    });
    ScreenClick::ClickButtonOf(window->findChild<QWidget*>("TBXToolbar2"), window->actCreate);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_GE(RowOf(list, N("uq_child_name")), 0);
    EXPECT_EQ(chosen(), N("ck_child"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->ListChangeTimer.isActive(); }));
    EXPECT_TRUE(detailsOf(N("ck_child")));

    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickItem(list, list->model()->index(RowOf(list, N("uq_child_name")), 0)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return detailsOf(N("uq_child_name")); }));
    prompt->Answers = {true};
    ScreenClick::ClickButtonOf(window->findChild<QWidget*>("TBXToolbar2"), window->actDrop);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_LT(RowOf(list, N("uq_child_name")), 0);
    EXPECT_EQ(chosen(), "");
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, ConstraintsWindowCreateOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
// MariaDB lists no constraints in this window: the main window does not offer it there.
INSTANTIATE_TEST_SUITE_P(Servers, ConstraintsWindowDetailsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::Firebird),
                         ServerName);

} // namespace
