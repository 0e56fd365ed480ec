/*
 * Checks the demo database that a first run seeds: with no saved login, seeding adds one Firebird
 * login for the demo file and makes the file, which can be opened at once, through the connect
 * dialog, and after the seeding object is gone. With a login already saved, seeding changes
 * nothing. The fixture starts each case with an empty login list and a released connection
 * manager, and it records error-box texts in Errors. If the file cannot be made, this shows only
 * when the login is used, and the next connect tries again.
 */
#include "shell/TDemoDatabase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QTest>

#include "core/access/Connect.h"
#include "core/access/TDatabaseManager.h"
#include "core/client/TFbConnection.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/ConfigFolderFixture.h"
#include "core/settings/TLoginManager.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/T_ConnectForm.h"

namespace
{

// A first run on an empty settings folder: no saved login, a fresh connection manager, and
// the error box replaced by a record of what it would show.
class DemoDatabaseTest : public ConfigFolderTest
{
  protected:
    void SetUp() override
    {
        // The base fixture runs first, so the settings folder exists before the login manager
        // loads from it.
        ConfigFolderTest::SetUp();
        // A released manager gives each case a fresh current connection, which the cases inspect
        // through Current().
        TDatabaseManager::ReleaseInstance();
        TLoginManager::SetSecretStore(nullptr);
        TLoginManager::Instance()->LoadAll();
        // Seeding acts only when no login is saved, so a leftover login would make every case
        // meaningless; the assertion stops the case early.
        ASSERT_EQ(TLoginManager::Instance()->Count(), 0);
        // The old handler is kept so TearDown can put it back; the recording lambda keeps the
        // message and drops the caption.
        previousHandler_ = ErrorBox::SetHandler(
            [this](const AnsiString& message, const AnsiString&) { Errors.push_back(message); });
    }
    void TearDown() override
    {
        // Restored first, because the recording lambda captures this fixture.
        ErrorBox::SetHandler(previousHandler_);
        TDatabaseManager::ReleaseInstance();
        ConfigFolderTest::TearDown();
    }

    AnsiString DataPath(const AnsiString& name) const
    {
        // Everything lives under the temporary folder's data subfolder; DataPath("") gives the
        // folder itself with its trailing slash.
        return temporary_.path().toStdString() + "/data/" + name;
    }

    // The connect dialog as the start shows it, its first login double clicked.
    void ConnectWithFirstLogin()
    {
        T_ConnectForm dialog(nullptr);
        dialog.show();
        // Lets the dialog fill and lay out its grid before its rows are counted or a cell's
        // rectangle is taken.
        QApplication::processEvents();
        auto* rows = dialog.findChild<TVirtualGrid*>("Connections");
        ASSERT_NE(rows, nullptr);
        // Exactly one row: the login just seeded.
        ASSERT_EQ(rows->GetRowCount(), 1);
        EXPECT_EQ(rows->GetCells(1, 0), "SYSDBA");
        EXPECT_EQ(rows->GetCells(2, 0), TLoginManager::Instance()->GetLogin(0).Service);
        // Centre of column 1 in row 0, the cell that shows the user name.
        const QPoint at = rows->visualRect(rows->model()->index(0, 1)).center();
        // The single click selects the row; the double click then acts on the selected row.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        // Accepted only when the connect behind the double click succeeded.
        Accepted = dialog.result() == QDialog::Accepted;
    }

    static TManagedConnection* Current() { return TDatabaseManager::Instance()->GetCurrent(); }

    // The sample rows, read on a connection of its own.
    static AnsiString OrderCount(const AnsiString& path)
    {
        // A connection of its own, outside the manager, so the file can be read after the manager
        // has been released.
        TConnectParams params;
        params.Server = path;
        params.User = "SYSDBA";
        TFbConnection connection(params);
        auto cursor = connection.Open(
            "SELECT COUNT(*) FROM ORDERS o JOIN CUSTOMERS c ON c.ID = o.CUSTOMER_ID");
        std::vector<TCellRef> row;
        // No row gives an empty string, which fails any comparison with "4".
        if (!cursor->Fetch(row))
            return "";
        // The count cell is copied as text from its raw bytes and length.
        const AnsiString count(row[0].Data, row[0].Size);
        // The cursor is closed while its connection is still open.
        cursor.reset();
        connection.Disconnect();
        return count;
    }

    // Texts the error box would have shown, in order.
    std::vector<AnsiString> Errors;
    bool Accepted = false;

  private:
    ErrorBox::Handler previousHandler_;
};

} // namespace

TEST_F(DemoDatabaseTest, TheFirstRunOffersItsLoginAtOnceAndConnectingRightAfterWorks)
{
    const AnsiString path = DataPath("demo.fdb");
    {
        // The seeding object lives only in this block, so the file can be checked again after the
        // object is destroyed.
        TDemoDatabase demo(path);
        demo.SeedOnFirstRun();
        ASSERT_EQ(TLoginManager::Instance()->Count(), 1);
        const TLogin login = TLoginManager::Instance()->GetLogin(0);
        EXPECT_EQ(login.Service, path);
        EXPECT_EQ(login.ConnType, "Firebird/Interbase");
        EXPECT_TRUE(login.SavePassword);
        // At once, while the file is still being made.
        ServerType found = stype::None;
        EXPECT_TRUE(OpenConnection(ctype::Firebird, login.User, login.Password, login.Service, 0,
                                   "", found, 0));
        EXPECT_EQ(found, stype::Firebird);
        // "4" is the number of sample orders whose customer exists.
        EXPECT_EQ(OrderCount(path), "4");

        ConnectWithFirstLogin();
        // The streamed text is built only on failure, when Errors holds at least one entry.
        EXPECT_TRUE(Errors.empty()) << Errors.front();
        EXPECT_TRUE(Accepted);
        EXPECT_EQ(Current()->ServerType, stype::Firebird);
        EXPECT_EQ(Current()->Server, path);
        // The manager's connection is closed before the demo object goes and the file is read
        // again.
        TDatabaseManager::ReleaseInstance();
    }
    // The rows are still there after the seeding object is destroyed.
    EXPECT_EQ(OrderCount(path), "4");

    // A later run with a saved login leaves everything as it is.
    TDemoDatabase later(DataPath("other.fdb"));
    // One login is already saved, so nothing is seeded and no file is made.
    later.SeedOnFirstRun();
    EXPECT_EQ(TLoginManager::Instance()->Count(), 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(DataPath("other.fdb"))));
}

TEST_F(DemoDatabaseTest, QuittingRightAfterTheStartLeavesAWholeDatabase)
{
    const AnsiString path = DataPath("demo.fdb");
    {
        TDemoDatabase demo(path);
        // The block ends right after seeding, as a quit straight after the start would.
        demo.SeedOnFirstRun();
    }
    EXPECT_EQ(OrderCount(path), "4");
    // The data folder it made is the user's alone.
    struct stat status {
    };
    ASSERT_EQ(::stat(DataPath("").c_str(), &status), 0);
    // Only the owner's bits may be set: 0700 is read, write and search for the owner and nothing
    // for others.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(DemoDatabaseTest, AFailureToMakeItIsShownOnConnectingAndTheNextConnectTriesAgain)
{
    // A plain file where its folder should be: the database cannot be made.
    QFile blocker(temporary_.path() + "/data");
    // Opening for writing creates an empty file named data, so the data folder cannot be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AnsiString path = DataPath("demo.fdb");
    TDemoDatabase demo(path);
    demo.SeedOnFirstRun();
    // The login is added even though the file could not be made.
    ASSERT_EQ(TLoginManager::Instance()->Count(), 1);

    ConnectWithFirstLogin();
    ASSERT_EQ(Errors.size(), 1u);
    // rfind with position 0 checks for the prefix only.
    EXPECT_EQ(Errors[0].rfind("The demo database could not be made: ", 0), 0u) << Errors[0];
    EXPECT_FALSE(Accepted);
    // A failed connect leaves the current connection without a type.
    EXPECT_EQ(Current()->ConnectionType, ctype::None);

    // With the blocker gone, the next connect has to make the file itself.
    ASSERT_TRUE(blocker.remove());
    Errors.clear();
    ConnectWithFirstLogin();
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(Current()->Server, path);
    // Released so the direct read below runs with the manager's connection closed.
    TDatabaseManager::ReleaseInstance();
    EXPECT_EQ(OrderCount(path), "4");
}
