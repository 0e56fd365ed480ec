/*
 * Drives the index and constraint dialogs against each real server the suite is instantiated for,
 * then reads the server's catalog to confirm what was created. The fixture resets the modal runner
 * on teardown, and its helpers select list items, tick grid rows, capture the SQL preview text and
 * list an index's columns from the catalog. Each test fills a dialog through its widgets, compares
 * the previewed statement where the text is fixed, clicks Execute and then proves the result with
 * inserts that must succeed or be refused. Errors raised by the dialogs collect in the fixture's
 * errors list, which the tests count.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/TTypedName.h"
#include "browser/T_dlgAddConstraint.h"
#include "browser/T_dlgAddIndex.h"
#include "browser/T_dlgSQLPreview.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "ui_T_dlgAddConstraint.h"
#include "ui_T_dlgAddIndex.h"

namespace
{

QPushButton* Button(QDialog& dialog, const char* name)
{
    // Returns null when no QPushButton of that object name exists, so callers rely on the dialog
    // defining it.
    return dialog.findChild<QPushButton*>(name);
}

class IndexAndConstraintDialogsTest : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        // Clears any runner a failed test left installed, so a later modal dialog is not answered
        // by a stale lambda.
        TModalRunner::SetRunner({});
        TablesServerFixture::TearDown();
    }

    // The index's columns in order, each with 1 for a unique index, else 0.
    std::vector<AnsiString> IndexColumns(const AnsiString& index)
    {
        // Each branch yields rows shaped as "column|flag", ordered by the column's position in the
        // index. PostgreSQL orders by array_position over indkey and is limited to the test
        // schema. MariaDB turns non_unique into 1 - non_unique, and Firebird trims the padded
        // field name and counts a null unique flag as 0.
        switch (GetParam()) {
        case TTestServer::PostgreSQL:
            return Rows("SELECT a.attname || '|' || CASE WHEN i.indisunique THEN 1 ELSE 0 END "
                        "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                        "JOIN pg_namespace n ON n.oid = c.relnamespace "
                        "JOIN pg_attribute a ON a.attrelid = i.indrelid "
                        "AND a.attnum = ANY(i.indkey) WHERE n.nspname = '" +
                        prefix + "' AND c.relname = '" + Literal(index) +
                        "' ORDER BY array_position(i.indkey::int2[], a.attnum)");
        case TTestServer::MariaDB:
            return Rows("SELECT CONCAT(column_name, '|', 1 - non_unique) FROM "
                        "information_schema.statistics WHERE table_schema = '" +
                        prefix + "' AND index_name = '" + Literal(index) +
                        "' ORDER BY seq_in_index");
        default:
            return Rows("SELECT TRIM(s.rdb$field_name) || '|' || COALESCE(i.rdb$unique_flag, 0) "
                        "FROM rdb$index_segments s JOIN rdb$indices i ON i.rdb$index_name = "
                        "s.rdb$index_name WHERE s.rdb$index_name = '" +
                        Literal(index) + "' ORDER BY s.rdb$field_position");
        }
    }

    // Doubles each single quote so a name can sit inside a quoted SQL literal, e.g. "a'b" becomes
    // "a''b".
    static AnsiString Literal(const AnsiString& text)
    {
        AnsiString out;
        for (char c : text)
            out += c == '\'' ? AnsiString("''") : AnsiString(1, c);
        return out;
    }

    AnsiString Q(const AnsiString& name) { return connection->SQL->QuoteSimpleName(name); }

    // Previews the dialog's statement (the preview closed unrun) and returns its text.
    static AnsiString Previewed(T_BaseDialogForm& dialog)
    {
        AnsiString text;
        // The preview opens modally, so the runner reads its editor and answers Rejected in place
        // of a user, leaving the statement unrun.
        TModalRunner::SetRunner([&](QDialog& shown) {
            text = static_cast<T_dlgSQLPreview&>(shown).EditorText();
            return int(QDialog::Rejected);
        });
        Button(dialog, "btnPreview")->click();
        TModalRunner::SetRunner({});
        return text;
    }

    static void Pick(QListWidget* list, const QString& name)
    {
        list->clearSelection();
        // The name must be in the list, since at(0) is taken unchecked; clearing first leaves
        // exactly that item selected for the next move button.
        list->findItems(name, Qt::MatchExactly).at(0)->setSelected(true);
    }

    static void Tick(TVirtualGrid* grid, const AnsiString& name)
    {
        // Ticks every row whose first column matches, including duplicates, and leaves other rows
        // as they were.
        for (int row = 0; row < grid->GetRowCount(); ++row)
            if (grid->GetCells(0, row) == name)
                grid->SetChecked(row, true);
    }
};

} // namespace

TEST_P(IndexAndConstraintDialogsTest, IndexKeepsTheChosenOrderAndUniqueness)
{
    T_dlgAddIndex dialog(nullptr, N("t_child"), connection);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Index properties");
    // The suggested name is the table name plus "_IX" before anything is chosen.
    EXPECT_EQ(dialog.ui->edtName->text().toStdString(), N("t_child") + "_IX");
    EXPECT_FALSE(Button(dialog, "btnExecute")->isEnabled()) << "no column chosen yet";
    EXPECT_EQ(dialog.ui->SrcList->count(), 3);
    // name is moved before id, opposite to the source list's order, so the preview and catalog
    // checks prove the chosen order is kept.
    Pick(dialog.ui->SrcList, QString::fromStdString(N("name")));
    dialog.ui->IncludeBtn->click();
    Pick(dialog.ui->SrcList, QString::fromStdString(N("id")));
    dialog.ui->IncludeBtn->click();
    dialog.ui->edtName->setText("ix_child_name");
    const AnsiString table =
        Server() == stype::PostgreSQL ? prefix + "." + N("t_child") : N("t_child");
    EXPECT_EQ(Previewed(dialog), "CREATE INDEX ix_child_name\n    ON " + table + "(" +
                                     Keyword("name") + ", " + Keyword("id") + ") ;");
    Button(dialog, "btnExecute")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(IndexColumns(N("ix_child_name")),
              (std::vector<AnsiString>{N("name") + "|0", N("id") + "|0"}));

    T_dlgAddIndex unique(nullptr, N("t_child"), connection);
    unique.show();
    // Switching the create kind renames the suggestion to the "_UQ" form, as the next check shows.
    unique.ui->cbCreate->setCurrentIndex(2);
    EXPECT_EQ(unique.ui->edtName->text().toStdString(), N("t_child") + "_UQ");
    EXPECT_FALSE(unique.ui->cbIndex->isVisible()) << "a bare USING INDEX is Oracle's alone";
    // Moving all columns and then removing id and pid leaves name as the single key column.
    unique.ui->IncAllBtn->click();
    Pick(unique.ui->DstList, QString::fromStdString(N("id")));
    unique.ui->ExcludeBtn->click();
    Pick(unique.ui->DstList, QString::fromStdString(N("pid")));
    unique.ui->ExcludeBtn->click();
    unique.ui->edtName->setText("uq_child_name");
    Button(unique, "btnExecute")->click();
    EXPECT_FALSE(unique.isVisible());
    EXPECT_EQ(IndexColumns(N("uq_child_name")), (std::vector<AnsiString>{N("name") + "|1"}));
    // The insert is expected to be refused by the new unique index on name.
    EXPECT_THROW(Exec("INSERT INTO t_child (id, pid, name) VALUES (9, 1, 'one')"), std::exception);
}

TEST_P(IndexAndConstraintDialogsTest, AwkwardNamesAndAnEmptyChoiceAreHandled)
{
    const AnsiString table = "we\"ird tab";
    // Both names hold a double quote and a space, so quoting is exercised; Q quotes them for the
    // raw SQL.
    Exec("CREATE TABLE " + Q(table) + " (" + Q("co\"l x") + " INTEGER NOT NULL, id INTEGER)");
    T_dlgAddIndex dialog(nullptr, table, connection);
    dialog.show();
    // The space becomes an underscore in the suggestion while the quote stays: "we\"ird tab" gives
    // "we\"ird_tab_IX".
    EXPECT_EQ(dialog.ui->edtName->text().toStdString(), "we\"ird_tab_IX");
    // Execute is offered once a column is chosen; an emptied choice is refused, not run.
    dialog.ui->IncAllBtn->click();
    dialog.ui->ExAllBtn->click();
    // Execute is forced on after the choice is emptied, to reach the dialog's refusal of an empty
    // statement.
    Button(dialog, "btnExecute")->setEnabled(true);
    Button(dialog, "btnExecute")->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no statement"), AnsiString::npos) << errors[0];
    EXPECT_TRUE(dialog.isVisible());
    Pick(dialog.ui->SrcList, "co\"l x");
    dialog.ui->IncludeBtn->click();
    dialog.ui->edtName->setText("ix we\"ird");
    Button(dialog, "btnExecute")->click();
    // Still one error: the valid second run adds none.
    EXPECT_EQ(errors.size(), 1u) << errors.back();
    // Stored turns the typed name into the form the server keeps in its catalog before it is
    // looked up.
    EXPECT_EQ(IndexColumns(TTypedName::Stored(Server(), "ix we\"ird")),
              (std::vector<AnsiString>{"co\"l x|0"}));

    T_dlgAddConstraint constraint(nullptr, table, connection);
    constraint.show();
    constraint.ui->cbType->setCurrentIndex(3);
    Tick(constraint.ui->ColumnsGrid, "co\"l x");
    // The suggestion is built from the table name with the "_UQ" suffix once the kind and column
    // are set.
    constraint.ui->btnSuggest->click();
    EXPECT_EQ(constraint.ui->edtName->text().toStdString(), "we\"ird_tab_UQ");
    Button(constraint, "btnExecute")->click();
    EXPECT_EQ(errors.size(), 1u) << errors.back();
    // The first row is accepted; the identical second value must be refused by the new constraint.
    Exec("INSERT INTO " + Q(table) + " (" + Q("co\"l x") + ") VALUES (1)");
    EXPECT_THROW(Exec("INSERT INTO " + Q(table) + " (" + Q("co\"l x") + ") VALUES (1)"),
                 std::exception);
}

TEST_P(IndexAndConstraintDialogsTest, EachConstraintTypeIsAddedAndHolds)
{
    Exec("CREATE TABLE t_grand (id INTEGER NOT NULL, cid INTEGER, cpid INTEGER)");
    T_dlgAddConstraint fk(nullptr, N("t_grand"), connection);
    fk.show();
    EXPECT_EQ(fk.windowTitle(), "Constraint properties");
    EXPECT_FALSE(fk.ui->cbTable->isEnabled());
    EXPECT_EQ(fk.ui->cbTable->currentText().toStdString(), N("t_grand"));
    EXPECT_TRUE(fk.ui->cbDelete->isVisible());
    fk.ui->cbRefTable->setCurrentText(QString::fromStdString(N("t_child")));
    // The referenced table has three columns, and the grid fills once the reference table is
    // chosen.
    ASSERT_EQ(fk.ui->RefColumnsGrid->GetRowCount(), 3);
    // The names show beside the check boxes and key pictures.
    EXPECT_EQ(fk.ui->RefColumnsGrid->model()->index(1, 0).data().toString().toStdString(),
              N("pid"));
    // id is in the primary key, pid in it and in a foreign key.
    EXPECT_EQ(fk.ui->RefColumnsGrid->GetImage(0), 1);
    if (Server() != stype::MySQL) { // the MariaDB listing of foreign keys is not ours here
        EXPECT_EQ(fk.ui->RefColumnsGrid->GetImage(1), 3);
    }
    Tick(fk.ui->ColumnsGrid, N("cid"));
    Tick(fk.ui->ColumnsGrid, N("cpid"));
    Tick(fk.ui->RefColumnsGrid, N("id"));
    Tick(fk.ui->RefColumnsGrid, N("pid"));
    // The chosen delete rule appears as ON DELETE CASCADE in the preview below.
    fk.ui->cbDelete->setCurrentIndex(1);
    fk.ui->edtName->setText("fk_grand_child");
    const AnsiString child =
        Server() == stype::PostgreSQL ? prefix + "." + N("t_child") : N("t_child");
    const AnsiString grand =
        Server() == stype::PostgreSQL ? prefix + "." + N("t_grand") : N("t_grand");
    EXPECT_EQ(Previewed(fk), "ALTER TABLE " + grand +
                                 "\n ADD CONSTRAINT fk_grand_child\n FOREIGN "
                                 "KEY (" +
                                 N("cid") + ", " + N("cpid") + ")\n REFERENCES " + child + " (" +
                                 Keyword("id") + ", " + N("pid") + ")\n ON DELETE CASCADE;");
    Button(fk, "btnExecute")->click();
    EXPECT_FALSE(fk.isVisible());
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Accepted because a parent row exists for (3, 2); the next row's (3, 1) pair has no parent
    // and is refused.
    Exec("INSERT INTO t_grand (id, cid, cpid) VALUES (1, 3, 2)");
    EXPECT_THROW(Exec("INSERT INTO t_grand (id, cid, cpid) VALUES (2, 3, 1)"), std::exception);
    // Deleting the parent cascades to the only t_grand row, so the count drops to zero.
    Exec("DELETE FROM t_child WHERE id = 3");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM t_grand"), (std::vector<AnsiString>{"0"}));
    // Firebird's read left a transaction open, and its DDL holds only once committed.
    if (connection->GetConnection()->InTransaction())
        connection->GetConnection()->Commit();

    const struct {
        int type;
        const char* column;
        const char* check;
        const char* refused;
    } kinds[] = {
        {1, "id", "", "INSERT INTO t_grand (id) VALUES (7)"},
        {2, "", "cid < 100", "INSERT INTO t_grand (id, cid) VALUES (8, 500)"},
    };
    // Each kind gets a fresh dialog; an empty column skips ticking and an empty check text is set
    // harmlessly.
    for (const auto& kind : kinds) {
        T_dlgAddConstraint dialog(nullptr, N("t_grand"), connection);
        dialog.show();
        dialog.ui->cbType->setCurrentIndex(kind.type);
        EXPECT_FALSE(dialog.ui->cbDelete->isVisible());
        // Only the check kind shows the check panel, and that kind also has the shorter height.
        EXPECT_EQ(dialog.ui->pnlCheck->isVisible(), kind.type == 2);
        EXPECT_EQ(dialog.height(), kind.type == 2 ? 235 : dialog.FullHeight);
        if (*kind.column)
            Tick(dialog.ui->ColumnsGrid, N(kind.column));
        dialog.ui->edtCheck->setText(kind.check);
        Button(dialog, "btnExecute")->click();
        EXPECT_FALSE(dialog.isVisible()) << kind.type;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    // This first id 7 is accepted; repeating it in the refused list proves the uniqueness kind
    // holds, and cid 500 breaks the check.
    Exec("INSERT INTO t_grand (id) VALUES (7)");
    for (const auto& kind : kinds)
        EXPECT_THROW(Exec(kind.refused), std::exception) << kind.refused;
}

// Every test runs once per listed server, with ServerName naming each instance.
INSTANTIATE_TEST_SUITE_P(Servers, IndexAndConstraintDialogsTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
