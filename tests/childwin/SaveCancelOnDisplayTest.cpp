// A save that reads the rest of its result from PostgreSQL as it writes, stopped with the
// running box's Cancel: nothing is written (a file of that name stays as it was), the rows read
// stay in the grid, and the next save writes them, saying that the file holds only those.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "childwin/T_dlgSaveResults.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TSQLQuery.h"
#include "core/ui/ErrorBox.h"
#include "support/ScreenClick.h"
#include "support/TWaitWatch.h"
#include "support/TestServers.h"
#include "ui_T_dlgSaveResults.h"

namespace
{

constexpr int Total = 200000;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// Saves the data set as comma separated values to path, as the user does in the dialog.
void Save(TDataSet& data, const QString& path)
{
    T_dlgSaveResults dialog(nullptr, "", &data, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(dialog.ui->rbComma));
    QTest::keyClicks(dialog.ui->edtFilename, path);
    QTest::mouseClick(dialog.ui->OKBtn, Qt::LeftButton);
}

} // namespace

TEST(SaveCancelOnDisplayTest, CancelWritesNothingAndTheNextSaveWritesTheRowsRead)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    std::vector<AnsiString> shown;
    const ErrorBox::Handler previous = ErrorBox::SetHandler(
        [&shown](const AnsiString& message, const AnsiString&) { shown.push_back(message); });
    TCustomConnection connection(TClientKind::PostgreSQL, params);
    connection.Open();
    TSQLQuery query(connection);
    // Rows come slowly: the save is still reading when the box comes.
    query.SetSQL("select g from generate_series(1, " + std::to_string(Total) +
                 ") g where pg_sleep(0.0002) is not null");
    query.FetchOnOpen = false;
    query.Open();
    ASSERT_FALSE(query.AllFetched());
    QTemporaryDir dir;
    const QString path = dir.filePath("saved.csv");
    {
        QFile older(path);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older\r\n");
    }

    TWaitWatch watch(TStopBy::CancelButton);
    Save(query, path);
    watch.End();
    ASSERT_TRUE(watch.Stopped);
    EXPECT_EQ(FileBytes(path), "older\r\n") << "nothing was written";
    EXPECT_EQ(shown, std::vector<AnsiString>{"Export cancelled."});
    const int read = query.RowCount();
    EXPECT_TRUE(query.AllFetched()) << "the stopped read ended the result";
    EXPECT_LT(read, Total);

    shown.clear();
    Save(query, path);
    QByteArray expected;
    for (int row = 0; row < read; ++row)
        expected +=
            QByteArray(query.Cell(row, 0).data(), qsizetype(query.Cell(row, 0).size())) + "\r\n";
    EXPECT_EQ(FileBytes(path), expected);
    EXPECT_EQ(shown, std::vector<AnsiString>{"The file holds only the " + std::to_string(read) +
                                             " rows read: the rest of the result was not read."});
    ErrorBox::SetHandler(previous);
}
