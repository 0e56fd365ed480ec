// The DDL dialogs shown, filled and previewed with each step painted. The test command runs
// these cases offscreen and again on a real X server, where a paint fault shows.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/T_dlgAddConstraint.h"
#include "browser/T_dlgAddIndex.h"
#include "browser/T_dlgSQLPreview.h"
#include "ui_T_dlgAddConstraint.h"
#include "ui_T_dlgAddIndex.h"

namespace
{

class DdlDialogsOnDisplayTest : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        TModalRunner::SetRunner({});
        TablesServerFixture::TearDown();
    }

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
        TModalRunner::SetRunner([&](QDialog& shown) {
            auto& preview = static_cast<T_dlgSQLPreview&>(shown);
            preview.show();
            Paint(&preview);
            text = preview.EditorText();
            return int(QDialog::Rejected);
        });
        dialog.findChild<QPushButton*>("btnPreview")->click();
        dialog.reject();
        return text;
    }
};

} // namespace

TEST_P(DdlDialogsOnDisplayTest, IndexAndConstraintDialogs)
{
    T_dlgAddIndex index(nullptr, N("t_child"), connection);
    EXPECT_NE(ShowAndPreview(index, [&] { index.ui->IncAllBtn->click(); }).find("CREATE INDEX"),
              AnsiString::npos);
    T_dlgAddConstraint constraint(nullptr, N("t_child"), connection);
    EXPECT_NE(ShowAndPreview(constraint,
                             [&] {
                                 constraint.ui->cbType->setCurrentIndex(2);
                                 constraint.ui->edtCheck->setText("id < 100");
                             })
                  .find("CHECK (id < 100)"),
              AnsiString::npos);
}

INSTANTIATE_TEST_SUITE_P(Servers, DdlDialogsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
