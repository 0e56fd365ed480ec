// The save-results dialog driven as a user would: choose a format, fill the fields, press OK,
// and read the file it wrote.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "childwin/T_dlgSaveResults.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TSQLQuery.h"
#include "core/data/TDataSet.h"
#include "core/ui/ErrorBox.h"
#include "support/FixedDialog.h"
#include "support/TScriptedConnection.h"
#include "support/TSmallDisk.h"
#include "ui_T_dlgSaveResults.h"

namespace
{

// One record, "x,y" with a NULL integer, and a handler that collects the error box messages
// instead of showing them; TearDown puts the previous handler back.
class SaveResultsDialogOnDisplayTest : public ::testing::Test
{
  protected:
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
    // Declared after data, so data is built first and destroyed last, while the dialog is given
    // its address.
    T_dlgSaveResults dialog{nullptr, "", &data, nullptr};
    ErrorBox::Handler previous;
    std::vector<AnsiString> shown;
    QTemporaryDir dir;
};

TEST_F(SaveResultsDialogOnDisplayTest, TableChoiceShowsOnlyForInsertStatements)
{
    // The dialog opens with the table choice shown and the header option hidden. Once XML is
    // chosen, the table choice and its label hide and the header option shows.
    EXPECT_TRUE(dialog.ui->cmbTables->isVisible());
    EXPECT_FALSE(dialog.ui->cbHeader->isVisible());
    dialog.ui->rbXml->click();
    EXPECT_FALSE(dialog.ui->cmbTables->isVisible());
    EXPECT_FALSE(dialog.ui->lblTables->isVisible());
    EXPECT_TRUE(dialog.ui->cbHeader->isVisible());
}

// A fixed border: no resize handle under the buttons, and room for the controls of every format.
TEST_F(SaveResultsDialogOnDisplayTest, HasAFixedBorderWithRoomForEveryFormat)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Checked first in the opening format and then after each click, since each format shows other
    // controls.
    FixedDialog::ExpectShownWhole(&dialog);
    for (QAbstractButton* format : {static_cast<QAbstractButton*>(dialog.ui->rbXml),
                                    static_cast<QAbstractButton*>(dialog.ui->rbInserts)}) {
        SCOPED_TRACE(format->text().toStdString());
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(format));
        ASSERT_TRUE(format->isChecked());
        FixedDialog::ExpectShownWhole(&dialog);
    }
}

TEST_F(SaveResultsDialogOnDisplayTest, OkWritesTheChosenFormatOrSaysWhatIsMissing)
{
    dialog.ui->rbComma->click();
    dialog.ui->OKBtn->click();
    // An empty filename gives the message and leaves the dialog open.
    EXPECT_EQ(shown, std::vector<AnsiString>{"Filename must be specified."});
    EXPECT_TRUE(dialog.isVisible());

    const QString path = dir.filePath("out.csv");
    dialog.ui->edtFilename->setText(path);
    dialog.ui->cbHeader->setChecked(true);
    dialog.ui->OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The header line comes first, then "x,y" quoted for its comma and the NULL as nothing after
    // the last comma, each line ending in CR LF.
    EXPECT_EQ(file.readAll(), "a,b\r\n\"x,y\",\r\n");
}

TEST_F(SaveResultsDialogOnDisplayTest, OnAFullDiskTheBoxSaysWhyAndTheOlderFileStays)
{
    TSmallDisk disk(64);
    QDB_NEED_SMALL_DISK(disk);
    const QString path = disk.Path() + "/out.csv";
    {
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older\n");
    }
    // The disk is filled after the older file is written, so the save is the write that runs out
    // of space.
    disk.Fill();
    dialog.ui->rbComma->click();
    dialog.ui->edtFilename->setText(path);
    // mouseClick goes to the widget as shown on screen, so the dialog must be exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.ui->OKBtn, Qt::LeftButton);
    // The same message that ToFile gives reaches the user through the error box.
    EXPECT_EQ(shown, std::vector<AnsiString>{"Cannot save \"" + path.toStdString() +
                                             "\": No space left on device. The file on disk "
                                             "was left as it was."});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "older\n");
}

TEST_F(SaveResultsDialogOnDisplayTest, OtherDelimiterNeedsItsCharacter)
{
    dialog.ui->rbOther->click();
    dialog.ui->edtFilename->setText(dir.filePath("out.txt"));
    dialog.ui->OKBtn->click();
    // The check stops the save before anything is written, so no file appears.
    EXPECT_EQ(shown, std::vector<AnsiString>{"The 'delimited char' edit field can't be empty"});
    EXPECT_FALSE(QFile::exists(dir.filePath("out.txt")));
}

TEST_F(SaveResultsDialogOnDisplayTest, BrowseProposesTheExtensionAndFilterOfTheFormat)
{
    // The steps depend on their order: INSERT statements keep the previous extension and filter,
    // while Tab, HTML, XML and Other each set their own.
    const struct {
        QRadioButton* format;
        const char* suffix;
        const char* filter;
    } steps[] = {
        {dialog.ui->rbInserts, "txt", "Text files (*.txt)"},
        {dialog.ui->rbHtml, "html", "Web page (*.htm *.html)"},
        {dialog.ui->rbInserts, "html", "Web page (*.htm *.html)"}, // kept from the last choice
        {dialog.ui->rbTab, "txt", "Text files (*.txt)"},
        {dialog.ui->rbXml, "xml", "XML files (*.xml)"},
        {dialog.ui->rbOther, "txt", "Text files (*.txt)"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.format->text().toStdString() + " then " + step.suffix);
        step.format->click();
        QString suffix;
        QString filter;
        // Clicking the browse button blocks in the modal file dialog, so the check is queued to
        // run once that dialog's event loop starts. If no file dialog is open it does nothing, and
        // the empty suffix then fails the checks.
        QTimer::singleShot(0, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files)
                return;
            suffix = files->defaultSuffix();
            filter = files->selectedNameFilter();
            // Selecting "chosen.<suffix>" and accepting closes the modal dialog, so the click
            // returns.
            files->selectFile(dir.filePath("chosen." + suffix));
            static_cast<QDialog*>(files)->accept();
        });
        dialog.ui->btnPath->click();
        EXPECT_EQ(suffix, step.suffix);
        EXPECT_EQ(filter, step.filter);
        // The accepted path is copied into the filename field.
        EXPECT_EQ(dialog.ui->edtFilename->text(), dir.filePath("chosen." + suffix));
    }
}

// A result whose read ended before its last row (the session lost at row 1500) is written as
// read, and the window says the file holds only those rows; a whole result says nothing.
TEST(PartialResultSaveOnDisplayTest, TheFileHoldsTheRowsReadAndTheBoxSaysSo)
{
    // The test runs once with the connection lost half way and once with the whole result, to show
    // that the message comes only from a partial read.
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "lost at row 1500" : "whole");
        auto driver = std::make_unique<TScriptedConnection>();
        // 3000 rows that all hold the single value 7.
        TScriptedAnswer& answer = driver->On("select many")
                                      .Returns({TScriptedConnection::Column("id", ftInteger)},
                                               std::vector<TScriptedRow>(3000, TScriptedRow{"7"}));
        if (lost)
            answer.LosesConnection(1500);
        TCustomConnection connection(std::move(driver));
        TSQLQuery query(connection);
        query.SetSQL("select many");
        query.FetchOnOpen = false;
        query.Open();
        if (lost) {
            // The read stops with an error at row 1500 and keeps the rows read before it.
            EXPECT_ANY_THROW(query.FetchAll());
        }
        std::vector<AnsiString> shown;
        const ErrorBox::Handler previous = ErrorBox::SetHandler(
            [&](const AnsiString& message, const AnsiString&) { shown.push_back(message); });
        QTemporaryDir dir;
        const QString path = dir.filePath("out.csv");
        {
            // The dialog is scoped so that it is gone before the file is read.
            T_dlgSaveResults dialog(nullptr, "", &query, nullptr);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            dialog.ui->rbComma->click();
            dialog.ui->edtFilename->setText(path);
            QTest::mouseClick(dialog.ui->OKBtn, Qt::LeftButton);
        }
        ErrorBox::SetHandler(previous);
        const int rows = lost ? 1500 : 3000;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Each row is "7" followed by CR LF: 1500 of them when the connection is lost, 3000
        // otherwise.
        EXPECT_EQ(file.readAll(), QByteArray("7\r\n").repeated(rows));
        if (lost)
            EXPECT_EQ(shown, std::vector<AnsiString>{"The file holds only the 1500 rows read: the "
                                                     "rest of the result was not read."});
        else
            EXPECT_TRUE(shown.empty()) << shown.front();
    }
}

} // namespace
