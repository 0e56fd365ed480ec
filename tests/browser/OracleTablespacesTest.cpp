// The tablespaces window and its dialogs on Oracle over the scripted driver: the "Segments"
// and "Fragmentation" tabs with the statements they send and the grids they build, SYSTEM
// kept from drop, and the create and drop dialogs' statements.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "OracleScriptedFixture.h"
#include "TRunnerScope.h"
#include "browser/T_ChildTablespaces.h"
#include "browser/T_dlgTablespace.h"
#include "browser/T_dlgTablespaceDrop.h"
#include "core/grid/VirtualGrid.h"
#include "ui_T_ChildBasic.h"
#include "ui_T_dlgTablespace.h"
#include "ui_T_dlgTablespaceDrop.h"

namespace
{

// Scripts every tablespace query's answer, then opens the window in SetUp and destroys it in
// TearDown.
class OracleTablespacesTest : public OracleScriptedFixture
{
  protected:
    void SetUp() override
    {
        OracleScriptedFixture::SetUp();
        // SYSTEM is row 0 and USERS row 1, the row whose drop is allowed.
        driver->OnContaining("AS \"Name\"")
            .Returns({Text("Name"), Text("Size total")}, {{"SYSTEM", "500 M"}, {"USERS", "100 M"}});
        driver->OnContaining("MAX(FILE_NAME)")
            .Returns({Text("TABLESPACE_NAME"), Text("File name")}, {{"USERS", "/u01/users01.dbf"}});
        driver->OnContaining("\"SEGMENTS NR\"")
            .Returns({Text("OWNER"), Text("SEGMENT TYPE"), Number("SEGMENTS NR"), Text("USED")},
                     {{"SCOTT", "INDEX", "2", "128 K"}, {"SCOTT", "TABLE", "4", "256 K"}});
        // The second extent row is a free chunk whose BYTES is null; the fragmentation check below
        // expects -1 to be bound for it.
        driver->OnContaining("\"EXTENT SIZE\"")
            .Returns({Text("EXTENT SIZE"), Number("EXTENTS NR"), Text("SPACE"), Text("USAGE"),
                      Number("BYTES")},
                     {{"64 K", "6", "384 K", "Used Extents", "65536"},
                      {"1024 K", "1", "1024 K", "Free Chunks", std::nullopt}});
        driver->OnContaining("FREE_EXTENTS")
            .Returns({Text("SEGMENT_NAME"), Text("SEGMENT_TYPE")}, {{"EMP", "TABLE"}});
        driver->OnContaining("NUM_EXTENTS")
            .Returns(
                {Text("OWNER"), Text("SEGMENT_NAME"), Text("SEGMENT_TYPE"), Number("NUM_EXTENTS")},
                {{"SCOTT", "EMP", "TABLE", "6"}});
        // The window is created only after the answers are scripted, so its first queries already
        // receive them.
        window.reset(T_ChildWin::Create<T_ChildTablespaces>(nullptr, &statusBarField));
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture tears down.
        window.reset();
        OracleScriptedFixture::TearDown();
    }

    // The tab queries run only when ListChangeTimer fires, so the test waits until the timer has
    // stopped.
    void Select(TVirtualGrid* grid, int row)
    {
        grid->SetIndex(row);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ListChangeTimer.isActive(); }));
    }

    // The bound values of the last statement that contains part.
    std::vector<AnsiString> BoundTo(const AnsiString& part)
    {
        // With no matching statement, the result is empty.
        const std::vector<TScriptedStatement> sent = Sent(part);
        std::vector<AnsiString> values;
        if (!sent.empty())
            for (const TValue& value : sent.back().Params)
                values.push_back(value.Text);
        return values;
    }

    std::unique_ptr<T_ChildTablespaces> window;
};

} // namespace

TEST_F(OracleTablespacesTest, TheUsageTabsFollowTheSelectedTablespaceSegmentTypeAndExtentSize)
{
    EXPECT_EQ(window->ui->rmTBXPageControl->count(), 3);
    EXPECT_EQ(window->ui->rmTBXPageControl->tabText(1), "Segments");
    EXPECT_EQ(window->ui->rmTBXPageControl->tabText(2), "Fragmentation");
    EXPECT_TRUE(window->ui->MainList->header()->isVisibleTo(window.get()));
    // SYSTEM selected: drop is disabled; with USERS it is enabled.
    Select(window->ui->MainList, 0);
    EXPECT_FALSE(window->actDrop->isEnabled());
    Select(window->ui->MainList, 1);
    EXPECT_TRUE(window->actDrop->isEnabled());
    // The tablespace name is bound as a parameter; the closing loop checks it never appears in SQL
    // text as 'USERS'.
    EXPECT_EQ(BoundTo("\"SEGMENTS NR\""), (std::vector<AnsiString>{"USERS"}));
    // Both halves of the extent summary take the name.
    EXPECT_EQ(BoundTo("\"EXTENT SIZE\""), (std::vector<AnsiString>{"USERS", "USERS"}));
    ASSERT_EQ(window->SegmentsGrid->GetRowCount(), 2);
    EXPECT_EQ(window->SegmentsGrid->GetCells(1, 1), "TABLE");
    ASSERT_EQ(window->FragGrid->GetRowCount(), 2);
    // Column 4 (BYTES) is hidden, while the usage column stays shown.
    EXPECT_TRUE(window->FragGrid->isColumnHidden(4));
    EXPECT_FALSE(window->FragGrid->isColumnHidden(3));

    // Segments row 1 is TABLE; the free-extents query binds the tablespace and that segment type.
    window->SegmentsGrid->SetIndex(1);
    EXPECT_EQ(BoundTo("FREE_EXTENTS"), (std::vector<AnsiString>{"USERS", "TABLE"}));
    EXPECT_EQ(window->SegmentsDBGrid->GetCells(0, 0), "EMP");
    window->FragGrid->SetIndex(0);
    // Fragmentation row 0 binds its BYTES value, 65536, and the owning segment shows 6 extents.
    EXPECT_EQ(BoundTo("NUM_EXTENTS"), (std::vector<AnsiString>{"USERS", "65536"}));
    EXPECT_EQ(window->FragDBGrid->GetCells(3, 0), "6");
    // Odd rows of the data grids in the preferences' zebra colour (240, 240, 240 unless set).
    for (TVirtualGrid* grid : {window->SegmentsDBGrid, window->FragDBGrid}) {
        EXPECT_TRUE(grid->alternatingRowColors());
        EXPECT_EQ(grid->palette().color(QPalette::AlternateBase), QColor(240, 240, 240));
    }
    // A free chunk owns nothing.
    window->FragGrid->SetIndex(1);
    // The row with a null BYTES binds -1.
    EXPECT_EQ(BoundTo("NUM_EXTENTS"), (std::vector<AnsiString>{"USERS", "-1"}));
    for (const TScriptedStatement& statement : driver->Statements)
        EXPECT_EQ(statement.Sql.find("'USERS'"), AnsiString::npos) << statement.Sql;
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OracleTablespacesTest, CreateAndDropDialogsSendOraclesStatements)
{
    Select(window->ui->MainList, 1);
    {
        TRunnerScope runner([&](QDialog& shown) {
            auto& dialog = static_cast<T_dlgTablespace&>(shown);
            // On Oracle the Schedule button is offered and the location field is hidden.
            EXPECT_TRUE(dialog.findChild<QPushButton*>("btnSchedule")->isVisibleTo(&dialog));
            EXPECT_FALSE(dialog.ui->edtLocation->isVisibleTo(&dialog));
            dialog.ui->edtName->setText("USERS2");
            dialog.ui->edtDataFile->setText("/u01/users2.dbf");
            // A size of 50 is sent as SIZE 50M.
            dialog.ui->edtSize->setValue(50);
            dialog.findChild<QPushButton*>("btnExecute")->click();
            return dialog.result();
        });
        window->actCreate->trigger();
    }
    ASSERT_EQ(Sent("CREATE TABLESPACE").size(), 1u);
    EXPECT_EQ(Sent("CREATE TABLESPACE")[0].Sql,
              "CREATE TABLESPACE USERS2\n  DATAFILE '/u01/users2.dbf' SIZE 50M");
    Select(window->ui->MainList, 1);
    {
        TRunnerScope runner([&](QDialog& shown) {
            auto& dialog = static_cast<T_dlgTablespaceDrop&>(shown);
            // The drop dialog opens with the selected tablespace's name.
            EXPECT_EQ(dialog.ui->edtTablespaceName->text(), "USERS");
            // Checking "datafiles" also checks "contents", and unchecking "contents" clears
            // "datafiles"; checking datafiles again sets both, giving INCLUDING CONTENTS AND
            // DATAFILES.
            dialog.ui->cbDatafiles->click();
            EXPECT_TRUE(dialog.ui->cbContents->isChecked());
            dialog.ui->cbContents->click();
            EXPECT_FALSE(dialog.ui->cbDatafiles->isChecked());
            dialog.ui->cbDatafiles->click();
            dialog.findChild<QPushButton*>("btnExecute")->click();
            return dialog.result();
        });
        window->actDrop->trigger();
    }
    ASSERT_EQ(Sent("DROP TABLESPACE").size(), 1u);
    EXPECT_EQ(Sent("DROP TABLESPACE")[0].Sql,
              "DROP TABLESPACE USERS\n INCLUDING CONTENTS AND DATAFILES");
    EXPECT_TRUE(errors.empty()) << errors.front();
}
