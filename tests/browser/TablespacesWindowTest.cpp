// The tablespaces window on the real PostgreSQL, worked as a user would: a tablespace made
// through the create dialog in a folder the server owns, listed with its properties, renamed,
// and dropped through the drop dialog, each step checked in the catalog.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QPushButton>
#include <QTest>

#include "TRunnerScope.h"
#include "TablesServerFixture.h"
#include "browser/TModalRunner.h"
#include "browser/T_ChildTablespaces.h"
#include "browser/T_dlgTablespace.h"
#include "browser/T_dlgTablespaceDrop.h"
#include "childwin/TScriptedPrompt.h"
#include "core/grid/VirtualGrid.h"
#include "ui_T_ChildBasic.h"
#include "ui_T_dlgTablespace.h"
#include "ui_T_dlgTablespaceDrop.h"

namespace
{

// Each test gets two tablespace names derived from the fixture's prefix, plus a TScriptedPrompt
// that the window uses in place of a real prompt. TearDown drops whichever tablespace the catalog
// still lists, so a test that stops midway leaves nothing behind.
class TablespacesWindowTest : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        // Both names are checked because a test can stop before or after the rename. Dropping only
        // the ones that exist keeps DROP from failing on a missing tablespace, and this happens
        // before the base TearDown runs.
        for (const AnsiString& name : {tablespace, renamed})
            if (!Names(name).empty())
                Exec("DROP TABLESPACE " + name);
        TablesServerFixture::TearDown();
    }

    // A folder beside the server's socket folder, owned by the server's system user.
    QString ServerOwnedFolder()
    {
        // QFileInfo::path drops the last component of the socket path, so a socket at /work/sock
        // gives the folder /work/<tablespace>.
        const QString work = QFileInfo(qEnvironmentVariable("QDB_PG_SOCKET_DIR")).path();
        const QString folder = QDir(work).filePath(QString::fromStdString(tablespace));
        EXPECT_TRUE(QDir().mkpath(folder));
        // PostgreSQL needs the location owned by its system user. The chown is tried only when a
        // "postgres" user exists; otherwise the folder keeps the test's owner.
        if (const passwd* user = getpwnam("postgres")) {
            EXPECT_EQ(chown(folder.toLocal8Bit().constData(), user->pw_uid, user->pw_gid), 0);
        }
        return folder;
    }

    // Returns one row when a tablespace of that exact name exists, none otherwise.
    std::vector<AnsiString> Names(const AnsiString& name)
    {
        return Rows("SELECT spcname FROM pg_tablespace WHERE spcname = '" + name + "'");
    }

    // Looks for an exact match in the list's first column and selects it. It then waits for
    // ListChangeTimer to stop, meaning the window has acted on the new row. It returns false when
    // no row matches or the wait runs out.
    static bool SelectRow(T_ChildBasic& window, const AnsiString& name)
    {
        TVirtualGrid* list = window.ui->MainList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == name) {
                list->SetIndex(row);
                return QTest::qWaitFor([&] { return !window.ListChangeTimer.isActive(); });
            }
        return false;
    }

    void SetUp() override
    {
        // The names come after the base SetUp, which provides prefix: a prefix "p" gives "p_ts"
        // and "p_ts2".
        TablesServerFixture::SetUp();
        tablespace = prefix + "_ts";
        renamed = prefix + "_ts2";
    }

    AnsiString tablespace;
    AnsiString renamed;
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

// Serves as the modal runner's answer. Its result is 0 (Rejected) while the dialog refuses input
// and stays open, and Accepted once it closes.
int ClickExecute(QDialog& dialog)
{
    dialog.findChild<QPushButton*>("btnExecute")->click();
    return dialog.result();
}

} // namespace

TEST_P(TablespacesWindowTest, CreatedListedRenamedAndDroppedAsTheCatalogShows)
{
    const QString folder = ServerOwnedFolder();
    std::unique_ptr<T_ChildTablespaces> window(
        T_ChildWin::Create<T_ChildTablespaces>(nullptr, &statusBarField));
    // Set before any action, so the rename reads its new name from prompt->Names.
    window->Prompt = prompt;
    EXPECT_TRUE(window->windowTitle().startsWith("Tablespaces"));
    EXPECT_EQ(window->ui->rmTBXPageControl->count(), 1);
    ASSERT_TRUE(SelectRow(*window, "pg_default"));
    EXPECT_TRUE(window->actDrop->isEnabled());

    {
        TRunnerScope runner([&](QDialog& shown) {
            auto& dialog = static_cast<T_dlgTablespace&>(shown);
            EXPECT_EQ(dialog.windowTitle(), "Tablespace properties");
            EXPECT_FALSE(dialog.ui->edtDataFile->isVisibleTo(&dialog));
            // Nothing typed: refused with a message, the dialog stays open.
            EXPECT_EQ(ClickExecute(dialog), 0);
            dialog.ui->edtName->setText(QString::fromStdString(tablespace));
            dialog.ui->edtOwner->setText("qdb");
            dialog.ui->edtLocation->setText(folder);
            return ClickExecute(dialog);
        });
        window->actCreate->trigger();
    }
    // Exactly one error is expected, the refusal of the empty first click; the successful create
    // adds none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Please type a tablespace name.");
    EXPECT_EQ(Names(tablespace).size(), 1u);
    EXPECT_EQ(Rows("SELECT pg_tablespace_location(oid) FROM pg_tablespace WHERE spcname = '" +
                   tablespace + "'"),
              (std::vector<AnsiString>{folder.toStdString()}));
    // Selecting the new row fills the properties grid, whose second column should hold the
    // location given to the dialog.
    ASSERT_TRUE(SelectRow(*window, tablespace));
    bool locationShown = false;
    for (int row = 0; row < window->ui->Grid->GetRowCount(); ++row)
        locationShown |= window->ui->Grid->GetCells(1, row) == folder.toStdString();
    EXPECT_TRUE(locationShown);

    // The rename takes this scripted answer in place of a typed name.
    prompt->Names = {renamed};
    window->actRename->trigger();
    EXPECT_TRUE(Names(tablespace).empty());
    EXPECT_EQ(Names(renamed).size(), 1u);

    ASSERT_TRUE(SelectRow(*window, renamed));
    {
        TRunnerScope runner([&](QDialog& shown) {
            auto& dialog = static_cast<T_dlgTablespaceDrop&>(shown);
            EXPECT_EQ(dialog.ui->edtTablespaceName->text().toStdString(), renamed);
            // The cascade box stays hidden on PostgreSQL.
            EXPECT_FALSE(dialog.ui->cbCascade->isVisibleTo(&dialog));
            return ClickExecute(dialog);
        });
        window->actDrop->trigger();
    }
    EXPECT_TRUE(Names(renamed).empty());
    // The dropped name is gone from the re-read list, while pg_default can still be selected.
    EXPECT_FALSE(SelectRow(*window, renamed));
    EXPECT_TRUE(SelectRow(*window, "pg_default"));
    EXPECT_EQ(errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Servers, TablespacesWindowTest, ::testing::Values(TTestServer::PostgreSQL),
                         ServerName);
