// A dialog's preview of several statements runs them one after another, split where the
// session ends them: the user edits a comment's literal in the preview of Add column, and with
// standard_conforming_strings off a backslash before a quote keeps the literal, and the ";"
// at the line's end inside it, whole. The comment stored is the one psql would store.
#include <gtest/gtest.h>

#include <QPushButton>

#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgSQLPreview.h"
#include "core/text/TextRoutines.h"
#include "ui_T_dlgAddColumn.h"
#include "ui_T_dlgSQLPreview.h"

namespace
{

class PreviewScriptReadingOnDisplay : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        TModalRunner::SetRunner({});
        TablesServerFixture::TearDown();
    }
};

} // namespace

TEST_P(PreviewScriptReadingOnDisplay, TheStatementsSplitWhereTheSessionEndsThem)
{
    if (GetParam() != TTestServer::PostgreSQL)
        GTEST_SKIP() << "the comment is a statement of its own on PostgreSQL alone";
    struct TCase {
        const char* Setting;
        // What the user writes in place of the comment's literal.
        const char* Literal;
        const char* Stored;
    };
    const TCase cases[] = {
        {"set standard_conforming_strings = off", "'C:\\';\nhalf'", "C:';\nhalf"},
        {"set standard_conforming_strings = on", "'C:\\'", "C:\\"},
    };
    int made = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Setting);
        Exec(c.Setting);
        const AnsiString column = "extra" + std::to_string(++made);
        T_dlgAddColumn dialog(nullptr, N("t_parent"), connection);
        dialog.ui->edtColumnName->setText(QString::fromStdString(column));
        dialog.ui->cbDataType->setCurrentText("integer");
        dialog.ui->edtComment->setText("x");
        dialog.show();
        std::vector<AnsiString> shown;
        TModalRunner::SetRunner([&](QDialog& opened) {
            auto& preview = static_cast<T_dlgSQLPreview&>(opened);
            preview.show();
            const AnsiString text = preview.EditorText();
            EXPECT_NE(text.find("IS 'x';"), AnsiString::npos) << text;
            preview.ui->SynEdit->setText(
                QString::fromStdString(ReplaceAll(text, "'x'", c.Literal)));
            errors.clear();
            preview.ui->btnExecute->click();
            shown = errors;
            return preview.result();
        });
        dialog.findChild<QPushButton*>("btnPreview")->click();
        EXPECT_TRUE(shown.empty()) << shown[0];
        EXPECT_EQ(Rows("select col_description(attrelid, attnum) from pg_attribute where "
                       "attrelid = 't_parent'::regclass and attname = '" +
                       column + "'"),
                  std::vector<AnsiString>{c.Stored});
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, PreviewScriptReadingOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL), ServerName);
