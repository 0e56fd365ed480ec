// The Oracle-only object lists shown and painted, offscreen and on a real X server, over the
// scripted driver: each window with its list, the selected object's properties and its bar.
#include <gtest/gtest.h>

#include <QTest>

#include "OracleScriptedFixture.h"
#include "SavePicture.h"
#include "browser/T_ChildDBLinks.h"
#include "browser/T_ChildJobs.h"
#include "browser/T_ChildObjectList.h"
#include "browser/T_ChildTablespaces.h"
#include "browser/T_dlgDBLink.h"
#include "browser/T_dlgDirecotry.h"
#include "browser/T_dlgJob.h"
#include "browser/T_dlgSynonym.h"
#include "core/grid/VirtualGrid.h"
#include "ui_T_ChildBasic.h"
#include "ui_T_dlgDBLink.h"

namespace
{

using OracleObjectListsOnDisplayTest = OracleScriptedFixture;

} // namespace

TEST_F(OracleObjectListsOnDisplayTest, EachWindowShowsItsListAndTheSelectedProperties)
{
    // Scripted catalog answers for the lists of synonyms, directories, links and jobs; each window
    // below lists at least one row.
    driver->OnContaining("OBJECT_TYPE = 'SYNONYM'")
        .Returns({Text("OBJECT_NAME"), Text("STATUS")}, {{"EMP_S", "VALID"}, {"OLD_S", "INVALID"}});
    driver->OnContaining("OBJECT_TYPE = 'DIRECTORY'")
        .Returns({Text("OBJECT_NAME"), Text("STATUS")}, {{"DATA_DIR", "VALID"}});
    driver->OnContaining("SELECT DB_LINK FROM").Returns({Text("DB_LINK")}, {{"L1.WORLD"}});
    driver->OnContaining("FROM ALL_JOBS\nWHERE SCHEMA_USER")
        .Returns({Number("JOBINDEX"), Text("WHAT"), Text("BROKEN")},
                 {{"21", "stats_job;", "N"}, {"42", "purge_log;", "Y"}});
    // One regular expression answers the details queries of all four windows with the same
    // two-column row, so every properties grid fills.
    driver->OnMatching("SYS\\.ALL_(SYNONYMS|DIRECTORIES|DB_LINKS)|WHERE JOB = ")
        .Returns({Text("OWNER"), Text("NAME")}, {{"SCOTT", "X"}});
    // The four windows are held as T_ChildBasic so a single loop can reach MainList, Grid and
    // actDrop on each.
    std::unique_ptr<T_ChildBasic> windows[] = {
        std::unique_ptr<T_ChildBasic>(T_ChildWin::Create<T_ChildObjectList>(
            nullptr, &statusBarField, T_ChildObjectList::Synonyms)),
        std::unique_ptr<T_ChildBasic>(T_ChildWin::Create<T_ChildDBLinks>(nullptr, &statusBarField)),
        std::unique_ptr<T_ChildBasic>(T_ChildWin::Create<T_ChildObjectList>(
            nullptr, &statusBarField, T_ChildObjectList::Directories)),
        std::unique_ptr<T_ChildBasic>(T_ChildWin::Create<T_ChildJobs>(nullptr, &statusBarField))};
    for (auto& window : windows) {
        const QString title = window->windowTitle();
        // Labels any failure in this pass with the window's title.
        SCOPED_TRACE(title.toStdString());
        window->show();
        // Waiting for exposure gives the list its real geometry before the click is aimed at a
        // row.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        TVirtualGrid* list = window->ui->MainList;
        ASSERT_GT(list->GetRowCount(), 0);
        // Clicks the centre of the first row's first cell, as a user selecting it would.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        // The properties load after the selection rather than during the click, so the test waits
        // until Grid has rows.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->Grid->GetRowCount() > 0; }));
        EXPECT_TRUE(window->actDrop->isEnabled());
        EXPECT_FALSE(window->grab().isNull());
        // Saves a picture of the window under its title.
        SavePicture(*window, title);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OracleObjectListsOnDisplayTest, TablespacesShowTheirUsageTabs)
{
    // Two tablespaces answer the list, SYSTEM and USERS, followed by the files, segments, extents
    // and free-extents answers the tabs need.
    driver->OnContaining("AS \"Name\"")
        .Returns({Text("Name"), Text("Size total")}, {{"SYSTEM", "500 M"}, {"USERS", "100 M"}});
    driver->OnContaining("MAX(FILE_NAME)")
        .Returns({Text("TABLESPACE_NAME"), Text("File name")}, {{"USERS", "/u01/users01.dbf"}});
    driver->OnContaining("\"SEGMENTS NR\"")
        .Returns({Text("OWNER"), Text("SEGMENT TYPE"), Number("SEGMENTS NR"), Text("USED")},
                 {{"SCOTT", "TABLE", "4", "256 K"}});
    driver->OnContaining("\"EXTENT SIZE\"")
        .Returns({Text("EXTENT SIZE"), Number("EXTENTS NR"), Text("SPACE"), Text("USAGE"),
                  Number("BYTES")},
                 {{"64 K", "6", "384 K", "Used Extents", "65536"}});
    driver->OnContaining("FREE_EXTENTS")
        .Returns({Text("SEGMENT_NAME"), Text("SEGMENT_TYPE")}, {{"EMP", "TABLE"}});
    std::unique_ptr<T_ChildTablespaces> window(
        T_ChildWin::Create<T_ChildTablespaces>(nullptr, &statusBarField));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TVirtualGrid* list = window->ui->MainList;
    ASSERT_EQ(list->GetRowCount(), 2);
    // Row 1 is USERS, the tablespace the files and segments answers describe.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->SegmentsGrid->GetRowCount() > 0; }));
    SavePicture(*window, "Tablespaces-General");
    // Index 1 is the Segments tab; clicking its first row loads that segment type's objects into
    // SegmentsDBGrid.
    window->ui->rmTBXPageControl->setCurrentIndex(1);
    QTest::mouseClick(
        window->SegmentsGrid->viewport(), Qt::LeftButton, {},
        window->SegmentsGrid->visualRect(window->SegmentsGrid->model()->index(0, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->SegmentsDBGrid->GetRowCount() > 0; }));
    EXPECT_FALSE(window->grab().isNull());
    SavePicture(*window, "Tablespaces-Segments");
    window->ui->rmTBXPageControl->setCurrentIndex(2);
    // The fragmentation tab has nothing to wait for, so a short pause lets it paint before the
    // picture is taken.
    QTest::qWait(50);
    SavePicture(*window, "Tablespaces-Fragmentation");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OracleObjectListsOnDisplayTest, TheLinkSynonymDirectoryAndJobDialogsShowTheirFields)
{
    T_dlgDBLink link(nullptr, connection);
    // Shared with connect checked makes the authentication group visible; the password is typed
    // into the masked field.
    link.ui->cbShared->setChecked(true);
    link.ui->gbConnect->setChecked(true);
    link.ui->edtPasswd1->setText("secret");
    T_dlgSynonym synonym(nullptr, connection);
    T_dlgDirecotry directory(nullptr, connection);
    T_dlgJob job(nullptr, connection);
    // A job text of several lines shows how the editor lays it out.
    job.SetJobText("begin\n  stats_pkg.run;\nend;");
    // Each dialog is shown, checked, pictured and hidden again before the next one is shown.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&link, &synonym, &directory, &job}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(dialog->findChild<QWidget*>("btnSchedule")->isVisible());
        if (dialog == &link) {
            EXPECT_TRUE(link.ui->gbAuthentication->isVisible());
        }
        EXPECT_FALSE(dialog->grab().isNull());
        SavePicture(*dialog, dialog->windowTitle());
        dialog->hide();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}
