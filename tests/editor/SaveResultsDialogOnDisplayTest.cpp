// The save-results dialog driven as a user would: choose a format, fill the fields, press OK,
// and read the file it wrote.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/data/TDataSet.h"
#include "core/ui/ErrorBox.h"
#include "editor/T_dlgSaveResults.h"
#include "ui_T_dlgSaveResults.h"

namespace
{

class SaveResultsDialogOnDisplayTest : public ::testing::Test
{
  protected:
    // One row whose string holds a comma and whose integer is null, so the CSV case shows both
    // quoting and an empty field. The error box handler collects messages instead of showing them,
    // and TearDown puts the previous one back.
    void SetUp() override
    {
        data.FieldDefs().Add("a", ftString, 10);
        data.FieldDefs().Add("b", ftInteger);
        data.Open();
        data.InsertRecord({TValue::Of(ftString, "x,y"), TValue::Null(ftInteger)});
        previous = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { shown.push_back(message); });
        dialog.show();
    }
    void TearDown() override { ErrorBox::SetHandler(previous); }

    TDataSet data;
    // Members are built in declaration order, so data exists before the dialog takes its address.
    // They are destroyed in reverse order, so the dialog goes before data.
    T_dlgSaveResults dialog{nullptr, "", &data, nullptr};
    ErrorBox::Handler previous;
    std::vector<AnsiString> shown;
    QTemporaryDir dir;
};

// The default format shows the table choice and hides the header box. XML swaps both.
TEST_F(SaveResultsDialogOnDisplayTest, TableChoiceShowsOnlyForInsertStatements)
{
    EXPECT_TRUE(dialog.ui->cmbTables->isVisible());
    EXPECT_FALSE(dialog.ui->cbHeader->isVisible());
    dialog.ui->rbXml->click();
    EXPECT_FALSE(dialog.ui->cmbTables->isVisible());
    EXPECT_FALSE(dialog.ui->lblTables->isVisible());
    EXPECT_TRUE(dialog.ui->cbHeader->isVisible());
}

TEST_F(SaveResultsDialogOnDisplayTest, OkWritesTheChosenFormatOrSaysWhatIsMissing)
{
    dialog.ui->rbComma->click();
    // With CSV chosen but no file name, OK reports the missing name and the dialog stays open.
    dialog.ui->OKBtn->click();
    EXPECT_EQ(shown, std::vector<AnsiString>{"Filename must be specified."});
    EXPECT_TRUE(dialog.isVisible());

    const QString path = dir.filePath("out.csv");
    dialog.ui->edtFilename->setText(path);
    dialog.ui->cbHeader->setChecked(true);
    dialog.ui->OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The header row comes first. x,y is quoted because it holds the delimiter, and the null
    // integer writes nothing after its comma.
    EXPECT_EQ(file.readAll(), "a,b\n\"x,y\",\n");
}

TEST_F(SaveResultsDialogOnDisplayTest, OtherDelimiterNeedsItsCharacter)
{
    dialog.ui->rbOther->click();
    dialog.ui->edtFilename->setText(dir.filePath("out.txt"));
    dialog.ui->OKBtn->click();
    EXPECT_EQ(shown, std::vector<AnsiString>{"The 'delimited char' edit field can't be empty"});
    // The empty delimiter is reported before anything is written, so no file appears.
    EXPECT_FALSE(QFile::exists(dir.filePath("out.txt")));
}

} // namespace
