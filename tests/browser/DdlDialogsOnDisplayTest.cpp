// The DDL dialogs shown, filled and previewed with each step painted. The test command runs
// these cases offscreen and again on a real X server, where a paint fault shows.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/TTablesActions.h"
#include "browser/T_ChildTables.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgAddConstraint.h"
#include "browser/T_dlgAddIndex.h"
#include "browser/T_dlgAddTable.h"
#include "browser/T_dlgExportDML.h"
#include "browser/T_dlgObjectChange.h"
#include "browser/T_dlgRename.h"
#include "browser/T_dlgSQLPreview.h"
#include "browser/T_dlgSequence.h"
#include "browser/T_dlgTruncation.h"
#include "browser/T_dlgVacuum.h"
#include "browser/T_dlgView.h"
#include "support/FixedDialog.h"
#include "ui_T_ChildTables.h"
#include "ui_T_dlgAddColumn.h"
#include "ui_T_dlgAddConstraint.h"
#include "ui_T_dlgAddIndex.h"
#include "ui_T_dlgAddTable.h"

namespace
{

// Adds a way to show a DDL dialog, paint each step, and capture the statement its preview shows
// through TModalRunner.
class DdlDialogsOnDisplayTest : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        // The runner set in ShowAndPreview captures that function's local text by reference, so it
        // is cleared here before the next test can reach it.
        TModalRunner::SetRunner({});
        TablesServerFixture::TearDown();
    }

    // ASSERT_TRUE here returns only from this helper. update and the 60 ms wait let the event loop
    // run the paint, so a paint fault shows at this step.
    static void Paint(QWidget* window)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->update();
        QTest::qWait(60);
    }

    // Shows the dialog, lets the test fill it, and previews its statement on the screen.
    AnsiString ShowAndPreview(T_BaseDialogForm& dialog, const std::function<void()>& fill)
    {
        dialog.show();
        Paint(&dialog);
        fill();
        Paint(&dialog);
        AnsiString text;
        // The preview dialog reaches this lambda instead of a modal loop: it is shown, painted and
        // read, then reported as Rejected, so the click on btnPreview returns with text set.
        TModalRunner::SetRunner([&](QDialog& shown) {
            auto& preview = static_cast<T_dlgSQLPreview&>(shown);
            preview.show();
            Paint(&preview);
            text = preview.EditorText();
            return int(QDialog::Rejected);
        });
        dialog.findChild<QPushButton*>("btnPreview")->click();
        // The dialog is rejected, not executed. The result is only the previewed text, which stays
        // empty if no preview reached the runner.
        dialog.reject();
        return text;
    }

    // A new object's name as its statement writes it: PostgreSQL's in the browsed schema.
    AnsiString InSchema(const AnsiString& name) const
    {
        // For example, with prefix "s1" on PostgreSQL, "t9" becomes "s1.t9"; MariaDB and Firebird
        // get the bare name.
        return Server() == stype::PostgreSQL ? prefix + "." + name : name;
    }
};

} // namespace

TEST_P(DdlDialogsOnDisplayTest, IndexAndConstraintDialogs)
{
    T_dlgAddIndex index(nullptr, N("t_child"), connection);
    // The only fill step is a click on IncAllBtn. The check needs only that the preview contains
    // CREATE INDEX somewhere.
    EXPECT_NE(ShowAndPreview(index, [&] { index.ui->IncAllBtn->click(); }).find("CREATE INDEX"),
              AnsiString::npos);
    T_dlgAddConstraint constraint(nullptr, N("t_child"), connection);
    EXPECT_NE(ShowAndPreview(constraint,
                             [&] {
                                 // Index 2 of cbType must be the check kind, because the preview
                                 // has to carry edtCheck's text as CHECK (id < 100).
                                 constraint.ui->cbType->setCurrentIndex(2);
                                 constraint.ui->edtCheck->setText("id < 100");
                             })
                  .find("CHECK (id < 100)"),
              AnsiString::npos);
}

TEST_P(DdlDialogsOnDisplayTest, RenameAndTruncateDialogs)
{
    // The new name is looked for in the same N form that the test uses for the existing column and
    // table names.
    T_dlgRename rename(nullptr, TRenameMode::Column, N("name"), N("t_child"), connection);
    EXPECT_NE(ShowAndPreview(rename,
                             [&] { rename.findChild<QLineEdit*>("edtNewName")->setText("title"); })
                  .find(N("title")),
              AnsiString::npos);
    T_dlgTruncation truncation(nullptr, N("t_child"), connection);
    // Truncation takes no input, so its fill is empty and the preview need only name t_child.
    EXPECT_NE(ShowAndPreview(truncation, [] {}).find(N("t_child")), AnsiString::npos);
}

TEST_P(DdlDialogsOnDisplayTest, SequenceViewAndVacuumDialogs)
{
    T_dlgSequence sequence(nullptr, connection);
    // Only the name and start are typed; the preview must hold CREATE SEQUENCE followed by the
    // name, qualified on PostgreSQL.
    EXPECT_NE(ShowAndPreview(sequence,
                             [&] {
                                 sequence.findChild<QLineEdit*>("edtName")->setText("s9");
                                 sequence.findChild<QLineEdit*>("edtStart")->setText("5");
                             })
                  .find("CREATE SEQUENCE " + InSchema("s9")),
              AnsiString::npos);
    T_dlgView view(nullptr, connection);
    // A view given only a name previews a SELECT * body on the line after AS.
    EXPECT_NE(ShowAndPreview(view, [&] { view.findChild<QLineEdit*>("edtName")->setText("v9"); })
                  .find("CREATE VIEW " + InSchema("v9") + " AS\nSELECT *"),
              AnsiString::npos);
    T_dlgVacuum vacuum(nullptr, N("t_child"), connection);
    EXPECT_NE(ShowAndPreview(vacuum, [] {}).find("VACUUM ANALYZE"), AnsiString::npos);
}

TEST_P(DdlDialogsOnDisplayTest, AddTableDialog)
{
    // A typed name goes in as typed; MariaDB lists "id" among its keywords.
    const AnsiString id = Server() == stype::MySQL ? "`id`" : "id";
    T_dlgAddTable table(nullptr, connection);
    EXPECT_EQ(ShowAndPreview(table,
                             [&] {
                                 table.ui->edtName->setText("t9");
                                 table.ui->ColumnsTable->item(0, 0)->setText("id");
                                 table.ui->ColumnsTable->item(0, 1)->setText("INTEGER");
                                 // Checking column 4 of the first row yields both NOT NULL and the
                                 // PRIMARY KEY clause in the expected text.
                                 table.ui->ColumnsTable->item(0, 4)->setCheckState(Qt::Checked);
                                 // A second column is added, painted, then deleted. The whole-text
                                 // EXPECT_EQ then proves the preview returns to the single-column
                                 // statement.
                                 table.ui->btnAddColumn->click();
                                 Paint(&table);
                                 table.ui->btnDeleteColumn->click();
                             }),
              "CREATE TABLE " + InSchema("t9") + " (\n  " + id +
                  " INTEGER NOT NULL,\n  PRIMARY KEY (" + id + ")\n)");
}

// The dialogs come up with a fixed border: no resize handle along their bottom, no empty band
// under their buttons, and a choice that shows more controls grows the dialog around them.
TEST_P(DdlDialogsOnDisplayTest, DialogsHaveAFixedBorderAndRoomForEveryChoice)
{
    const auto shownWhole = [](QDialog& dialog) {
        dialog.show();
        Paint(&dialog);
        FixedDialog::ExpectShownWhole(&dialog);
    };
    // The name the dialog proposes shows whole, with room to type a longer one.
    const auto proposedNameShown = [](QPushButton* suggest, QLineEdit* name) {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(suggest));
        ASSERT_FALSE(name->text().isEmpty());
        const QFontMetrics font(name->font());
        // The field must be as wide as the proposed name or 30 average characters, whichever is
        // wider, plus 12 pixels. With a 7-pixel average and a 150-pixel name, that is max(150,
        // 210) + 12 = 222.
        EXPECT_GE(name->width(),
                  std::max(font.horizontalAdvance(name->text()), 30 * font.averageCharWidth()) + 12)
            << name->text().toStdString();
    };
    T_dlgAddColumn column(nullptr, N("t_child"), connection);
    shownWhole(column);
    ScreenClick::TypeInto(column.ui->edtColumnName, "shipping_reference");
    proposedNameShown(column.ui->btnSuggest, column.ui->edtConstraint);
    column.reject();

    T_dlgAddConstraint constraint(nullptr, N("t_child"), connection);
    shownWhole(constraint);
    // Foreign key comes twice, the second time after Unique, so returning to a choice already laid
    // out must again show the dialog whole.
    for (const char* kind : {"Check", "Foreign key", "Unique", "Foreign key"}) {
        SCOPED_TRACE(kind);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(constraint.ui->cbType, kind));
        Paint(&constraint);
        FixedDialog::ExpectShownWhole(&constraint);
        proposedNameShown(constraint.ui->btnSuggest, constraint.ui->edtName);
    }
    constraint.reject();

    T_dlgAddIndex index(nullptr, N("t_child"), connection);
    T_dlgAddTable table(nullptr, connection);
    T_dlgSequence sequence(nullptr, connection);
    T_dlgView view(nullptr, connection);
    T_dlgTruncation truncation(nullptr, N("t_child"), connection);
    T_dlgRename rename(nullptr, TRenameMode::Column, N("name"), N("t_child"), connection);
    T_dlgExportDML exportRows(nullptr, connection);
    T_dlgObjectChange change(nullptr);
    // Each dialog is shown, checked and hidden in turn; its window title labels any failure in the
    // trace.
    for (QDialog* dialog : std::initializer_list<QDialog*>{
             &index, &table, &sequence, &view, &truncation, &rename, &exportRows, &change}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        shownWhole(*dialog);
        dialog->hide();
    }
}

// The tables window with the object actions' bars and the list's menu, painted.
TEST_P(DdlDialogsOnDisplayTest, TablesWindowActionBars)
{
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    window->show();
    // The add and drop column actions are expected enabled only once t_child is selected here.
    ASSERT_TRUE(Select(*window, "t_child"));
    Paint(window.get());
    for (const char* bar : {"ColumnsGridBar", "IndexesGridBar", "ConstraintsGridBar"})
        EXPECT_TRUE(window->findChild<QToolBar*>(bar)) << bar;
    EXPECT_TRUE(window->Actions->actAddColumn->isEnabled());
    EXPECT_TRUE(window->Actions->actDropColumn->isEnabled());
    QMenu menu;
    // The list's own actions go into a fresh QMenu, popped up 20 pixels into the list, so that
    // their entries are painted as a menu before it closes.
    menu.addActions(window->ui->TablesList->actions());
    menu.popup(window->ui->TablesList->mapToGlobal(QPoint(20, 20)));
    Paint(&menu);
    menu.close();
}

// Every case runs once for each server in the list, with ServerName naming each instance.
INSTANTIATE_TEST_SUITE_P(Servers, DdlDialogsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
