/*
 * Checks the sequence, view and vacuum dialogs in two ways. The plain tests call the static
 * statement builders with no server. The parameterized tests drive each dialog on a live
 * connection, once per server in the suite (PostgreSQL, MariaDB, Firebird). They read the result
 * back through the fixture's Rows and expect nothing collected in its errors. Tests for things a
 * server lacks either skip the whole test or skip that part of it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/T_dlgSequence.h"
#include "browser/T_dlgVacuum.h"
#include "browser/T_dlgView.h"
#include "childwin/TSynEdit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TManagedConnection.h"
#include "ui_T_dlgSequence.h"
#include "ui_T_dlgVacuum.h"
#include "ui_T_dlgView.h"

namespace
{

using SequenceViewVacuumDialogsTest = TablesServerFixture;

// Shows the dialog, then clicks its button named "btnExecute". That button is found by object
// name, so the form must keep that name.
void Execute(T_BaseDialogForm& dialog)
{
    dialog.show();
    dialog.findChild<QPushButton*>("btnExecute")->click();
}

} // namespace

// Oracle writes an explicit NO clause for each option left empty. PostgreSQL and Firebird write
// only the options that are given.
TEST(T_dlgSequence, ComposesEachServersClauses)
{
    TSequenceEntries start10;
    start10.Start = "10";
    TSequenceEntries step5;
    // The increment is text and goes into the statement unchanged, minus sign included.
    step5.Increment = "-5";
    EXPECT_EQ(T_dlgSequence::Statement(stype::Oracle, "S1", start10),
              "CREATE SEQUENCE S1\n  START WITH 10\n  NOMINVALUE\n  NOMAXVALUE\n  NOCACHE\n  "
              "NOCYCLE\n  NOORDER");
    EXPECT_EQ(T_dlgSequence::Statement(stype::PostgreSQL, "S1", step5),
              "CREATE SEQUENCE S1\n  INCREMENT -5");
    EXPECT_EQ(T_dlgSequence::Statement(stype::Firebird, "S1", start10),
              "CREATE SEQUENCE S1\n  START WITH 10");
    // An empty sequence name gives an empty statement rather than a partial one.
    EXPECT_EQ(T_dlgSequence::Statement(stype::Firebird, "", start10), "");
}

TEST(T_dlgVacuum, ComposesVacuumWithItsOptionsOrAnalyze)
{
    // With the first flag false, the flags set here yield FULL and ANALYZE after VACUUM, followed
    // by the table name.
    EXPECT_EQ(T_dlgVacuum::Statement("T", false, true, false, true), "VACUUM FULL ANALYZE T");
    // Setting the first flag turns the statement into a plain ANALYZE, and the other flags are
    // ignored.
    EXPECT_EQ(T_dlgVacuum::Statement("T", true, true, true, true), "ANALYZE T");
}

TEST(T_dlgView, DoublesQuotesInTheCommentAndSkipsServersWithoutOne)
{
    const TSQLSyntax pg = TSQLSyntax::PostgreSQL;
    EXPECT_EQ(T_dlgView::CommentStatement(stype::PostgreSQL, pg, "V", "it's"),
              "COMMENT ON VIEW V IS 'it''s'");
    // A backslash reads alike whatever standard_conforming_strings says.
    EXPECT_EQ(T_dlgView::CommentStatement(stype::PostgreSQL, pg.WithBackslashEscapes(true), "V",
                                          "C:\\it's"),
              "COMMENT ON VIEW V IS E'C:\\\\it''s'");
    // For MySQL the builder gives an empty string even when there is a comment, so no statement
    // runs.
    EXPECT_EQ(T_dlgView::CommentStatement(stype::MySQL, TSQLSyntax::MySQL, "V", "it's"), "");
    // On Firebird, an empty comment gives no statement.
    EXPECT_EQ(T_dlgView::CommentStatement(stype::Firebird, TSQLSyntax::Firebird, "V", ""), "");
}

TEST_P(SequenceViewVacuumDialogsTest, NumberBoxesTakeSignedWholeNumbers)
{
    T_dlgSequence dialog(nullptr, connection);
    dialog.show();
    // The box drops the 'x' and the '.', so "-1x2.5" becomes "-125".
    QTest::keyClicks(dialog.ui->edtIncrement, "-1x2.5");
    EXPECT_EQ(dialog.ui->edtIncrement->text(), "-125");
    QTest::keyClick(dialog.ui->edtIncrement, Qt::Key_Backspace);
    EXPECT_EQ(dialog.ui->edtIncrement->text(), "-12");
    // A cache size is never negative (Firebird keeps none: the box is off there).
    dialog.ui->edtCache->setEnabled(true);
    QTest::keyClicks(dialog.ui->edtCache, "-20");
    // The minus sign is refused here, unlike in the increment box, so "-20" becomes "20".
    EXPECT_EQ(dialog.ui->edtCache->text(), "20");
}

TEST_P(SequenceViewVacuumDialogsTest, SequenceAndViewAreCreatedAsDescribed)
{
    // Skipped where Server() reports MySQL, the server used for the MariaDB run.
    if (Server() != stype::MySQL) {
        T_dlgSequence sequence(nullptr, connection);
        EXPECT_EQ(sequence.windowTitle(), "Sequence properties");
        // The space in the name makes the dialog quote it. The queries below read it back as "s
        // two".
        sequence.ui->edtName->setText("s two");
        QTest::keyClicks(sequence.ui->edtStart, "100");
        QTest::keyClicks(sequence.ui->edtIncrement, "-3");
        // Bounds are typed only where the max box is on. With start 100 and step -3, the range 0
        // to 1000 holds the first values.
        if (sequence.ui->edtMax->isEnabled()) { // a descending sequence's bounds
            QTest::keyClicks(sequence.ui->edtMin, "0");
            QTest::keyClicks(sequence.ui->edtMax, "1000");
        }
        Execute(sequence);
        ASSERT_TRUE(errors.empty()) << errors.front();
        const AnsiString next = Server() == stype::PostgreSQL
                                    ? "SELECT nextval('\"s two\"'), nextval('\"s two\"')"
                                    : "SELECT NEXT VALUE FOR \"s two\" FROM RDB$DATABASE";
        // Firebird 3 steps once before its first value.
        EXPECT_EQ(Rows(next).at(0), Server() == stype::PostgreSQL ? "100|97" : "97");
    }

    T_dlgView view(nullptr, connection);
    EXPECT_EQ(view.windowTitle(), "View properties");
    view.ui->edtName->setText("v two");
    view.ui->SynEdit->setText("SELECT id FROM t_child WHERE id > 1");
    view.ui->edtComment->setText("it's two");
    // The comment box is off where the server reports MySQL, matching the empty CommentStatement
    // above.
    EXPECT_EQ(view.ui->edtComment->isEnabled(), Server() != stype::MySQL);
    Execute(view);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // A successful Execute hides the dialog.
    EXPECT_FALSE(view.isVisible());
    // Commits any open transaction, so the new view is committed before it is counted.
    if (connection->GetConnection()->InTransaction())
        connection->GetConnection()->Commit();
    const AnsiString quoted = Server() == stype::MySQL ? "`v two`" : "\"v two\"";
    // Two rows of t_child have an id above 1.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + quoted), (std::vector<AnsiString>{"2"}));
    if (Server() == stype::PostgreSQL) {
        EXPECT_EQ(Rows("SELECT obj_description('\"v two\"'::regclass)"),
                  (std::vector<AnsiString>{"it's two"}));
    }
    if (Server() == stype::Firebird) {
        EXPECT_EQ(Rows("SELECT rdb$description FROM rdb$relations WHERE rdb$relation_name = "
                       "'v two'"),
                  (std::vector<AnsiString>{"it's two"}));
    }
}

TEST_P(SequenceViewVacuumDialogsTest, VacuumAndAnalyzeRunOnPostgreSQL)
{
    if (Server() != stype::PostgreSQL)
        GTEST_SKIP() << "table maintenance is PostgreSQL's";
    // Reads analyze_count for t_child in the fixture's schema, whose name is the fixture's prefix.
    const auto analyzed = [&] {
        return Rows("SELECT analyze_count FROM "
                    "pg_stat_user_tables WHERE schemaname = '" +
                    prefix + "' AND relname = 't_child'");
    };
    T_dlgVacuum vacuum(nullptr, "t_child", connection);
    EXPECT_EQ(vacuum.windowTitle(), "Table maintenance");
    // Both runs below add to analyze_count, which is expected to reach 2.
    vacuum.ui->cbFull->setChecked(true);
    Execute(vacuum);
    EXPECT_TRUE(errors.empty()) << errors.front();
    T_dlgVacuum analyze(nullptr, "t_child", connection);
    analyze.show();
    analyze.ui->rbAnalyze->setChecked(true);
    // Choosing plain analyze switches off the vacuum options.
    EXPECT_FALSE(analyze.ui->gbVacuum->isEnabled());
    Execute(analyze);
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The statistics collector reports a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return analyzed() == std::vector<AnsiString>{"2"}; }, 3000))
        << analyzed().at(0);
}

// The preview runs what the server refuses inside a transaction block on its own, as the
// dialog's Execute does.
TEST_P(SequenceViewVacuumDialogsTest, VacuumRunsFromThePreview)
{
    if (Server() != stype::PostgreSQL)
        GTEST_SKIP() << "table maintenance is PostgreSQL's";
    // Stands in for the modal run of the preview. It clicks the preview's execute button and
    // returns the dialog's result. The empty runner set at 168 restores the normal modal run for
    // later tests.
    TModalRunner::SetRunner([](QDialog& preview) {
        preview.findChild<QPushButton*>("btnExecute")->click();
        return preview.result();
    });
    T_dlgVacuum vacuum(nullptr, "t_child", connection);
    vacuum.show();
    // With analyze off, only vacuum_count moves, so exactly 1 is expected.
    vacuum.ui->cbAnalyze->setChecked(false);
    vacuum.findChild<QPushButton*>("btnPreview")->click();
    TModalRunner::SetRunner({});
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The vacuum leaves no transaction open on the connection.
    EXPECT_FALSE(connection->GetConnection()->InTransaction());
    const AnsiString vacuumed =
        "SELECT vacuum_count FROM pg_stat_user_tables WHERE schemaname = '" + prefix +
        "' AND relname = 't_child'";
    // The statistics collector reports a little later.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Rows(vacuumed) == std::vector<AnsiString>{"1"}; }, 3000))
        << Rows(vacuumed).at(0);
}

// Each test runs once per server. ServerName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(Servers, SequenceViewVacuumDialogsTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
