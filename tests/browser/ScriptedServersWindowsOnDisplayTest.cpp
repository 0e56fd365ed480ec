// The stored objects and tables windows on the servers that cannot run here, over the scripted
// driver, clicked as a user clicks: what each window sends for a trigger switch, which switch
// it offers, and which name the tables window's Info tab asks DB2 for.
#include <gtest/gtest.h>

#include <QTest>

#include "ScriptedServerFixture.h"
#include "browser/T_ChildObjects.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "core/grid/VirtualGrid.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildObjects.h"
#include "ui_T_ChildTables.h"

namespace
{

// Owns one window at a time; objects points into that same window only after OpenObjects and is
// meaningless after another window replaces it.
class ScriptedServersWindowsOnDisplayTest : public ScriptedServerFixture
{
  protected:
    void TearDown() override
    {
        // The window goes first, while the connection and the status bar it was given still exist.
        window.reset();
        ScriptedServerFixture::TearDown();
    }

    void OpenObjects()
    {
        window.reset(CreateChildObjects(nullptr, &statusBarField));
        objects = static_cast<T_ChildObjects*>(window.get());
        // With a zero interval the timer fires on the next pass of the event loop, so a click's
        // effect is seen without waiting.
        objects->ObjectsChangeTimer.setInterval(0);
        // The scripted prompt answers any question the window asks, so no modal box blocks the
        // test.
        objects->Prompt = std::make_shared<TScriptedPrompt>();
        ShowWindow();
    }
    void ShowWindow()
    {
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Searches column 0 row by row for the exact text; an invalid index means not listed, which
    // callers assert on.
    static QModelIndex Listed(TVirtualGrid* list, const AnsiString& name)
    {
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == name)
                return list->model()->index(row, 0);
        return {};
    }
    void ClickObject(const AnsiString& name)
    {
        TVirtualGrid* list = objects->ui->ObjectsList;
        const QModelIndex node = Listed(list, name);
        ASSERT_TRUE(node.isValid()) << name << " is not listed";
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, node));
        // The click must make the object current, or a later menu choice would act on another row.
        ASSERT_EQ(objects->CurrentName, name);
    }
    // Chooses an entry of the list's menu on the object's row.
    void ChooseOnObject(const AnsiString& name, const QString& caption)
    {
        TVirtualGrid* list = objects->ui->ObjectsList;
        // Right-clicks the centre of the row's rectangle and picks the entry by its caption.
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ChooseFromMenu(
            list->viewport(), list->visualRect(Listed(list, name)).center(), Qt::RightButton,
            caption));
    }

    std::unique_ptr<T_ChildWin> window;
    T_ChildObjects* objects = nullptr;
};

} // namespace

// SQL Server switches a trigger on its table, both named with their schemas; the list shows a
// disabled trigger as not in force, and the window then offers to enable it.
TEST_F(ScriptedServersWindowsOnDisplayTest, SqlServerSwitchesATriggerOnItsTable)
{
    Connect(stype::MSSQL);
    driver->OnContaining("sys.sql_modules m ON")
        .Returns({Text("name"), Text("xtype"), Text("enabled")},
                 {{"audit it", "TR", "Y"}, {"p1", "P", "Y"}});
    // Scripts the window's trigger lookup with the given enabled flag; it is called with N before
    // the disable and again with Y before the enable, so each lookup after a switch answers with
    // the new state.
    const auto trigger = [this](const char* enabled) {
        driver->OnContaining("FROM sys.triggers t")
            .Returns({Text("triggername"), Text("tablename"), Text("enabled")},
                     {{"[dbo].[audit it]", "[dbo].[Order Lines]", enabled}})
            .Times(2);
    };
    trigger("N");
    OpenObjects();
    ASSERT_NO_FATAL_FAILURE(ClickObject("audit it"));
    // The list first shows the trigger as Y, so only disabling is offered.
    EXPECT_FALSE(objects->actTriggerEnable->isVisible());
    ASSERT_NO_FATAL_FAILURE(ChooseOnObject("audit it", "DisableTrigger"));
    // ABLE TRIGGER matches both DISABLE and ENABLE, so the count is 1 after disabling and 2 after
    // enabling.
    std::vector<TScriptedStatement> switched = Sent("ABLE TRIGGER");
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ(switched[0].Sql, "DISABLE TRIGGER [dbo].[audit it] ON [dbo].[Order Lines]");
    const std::vector<TScriptedStatement> lookups = Sent("FROM sys.triggers t");
    ASSERT_FALSE(lookups.empty());
    // The lookup binds the bare trigger name, not the bracketed name with its schema.
    EXPECT_EQ(lookups.front().Params.at(0).Text, "audit it");
    TVirtualGrid* list = objects->ui->ObjectsList;
    EXPECT_EQ(list->GetCells(1, Listed(list, "audit it").row()), "N");

    trigger("Y");
    // Clicking p1 and then the trigger again makes the window read the trigger's state afresh.
    ASSERT_NO_FATAL_FAILURE(ClickObject("p1"));
    ASSERT_NO_FATAL_FAILURE(ClickObject("audit it"));
    EXPECT_FALSE(objects->actTriggerDisable->isVisible());
    ASSERT_NO_FATAL_FAILURE(ChooseOnObject("audit it", "Enable trigger"));
    switched = Sent("ABLE TRIGGER");
    ASSERT_EQ(switched.size(), 2u);
    EXPECT_EQ(switched[1].Sql, "ENABLE TRIGGER [dbo].[audit it] ON [dbo].[Order Lines]");
    EXPECT_EQ(list->GetCells(1, Listed(list, "audit it").row()), "Y");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// DB2 and SQL Anywhere have no statement that switches one trigger: the window offers none.
TEST_F(ScriptedServersWindowsOnDisplayTest, DB2AndSqlAnywhereOfferNoTriggerSwitch)
{
    struct Case {
        ServerType server;
        const char* listedFrom;
        std::vector<TColumnInfo> columns;
        TScriptedRow row;
        const char* name;
    };
    // Each case gives the server, text found in its trigger list query, the one row it answers,
    // and the name as the list shows it.
    const Case cases[] = {
        {stype::DB2,
         "from SYSCAT.TRIGDEP",
         {Text("TRIGNAME"), Text("TRIGSCHEMA")},
         {"AUDIT_IT", "APP"},
         "APP.AUDIT_IT"},
        {stype::Sybase,
         "SYS.SYSTRIGGER",
         {Text("name"), Text("TYPE")},
         {"audit_it", "TRIGGER"},
         "audit_it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old window goes before Connect replaces the connection it used.
        window.reset();
        Connect(c.server);
        driver->OnContaining(c.listedFrom).Returns(c.columns, {c.row});
        OpenObjects();
        ASSERT_NO_FATAL_FAILURE(ClickObject(c.name));
        // The row is known as a trigger, so both switches being hidden comes from the server kind,
        // not from the object kind.
        EXPECT_EQ(objects->CurrentKind, okTrigger);
        EXPECT_FALSE(objects->actTriggerEnable->isVisible());
        EXPECT_FALSE(objects->actTriggerDisable->isVisible());
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

// DB2 lists a table as schema and name; its Info tab asks for the name alone, which the
// catalog compares.
TEST_F(ScriptedServersWindowsOnDisplayTest, DB2TablesInfoTabAsksForTheBareTableName)
{
    Connect(stype::DB2);
    // The first answer fills the tables list; the second answers the Info lookup only when the
    // bare name is compared.
    driver->OnContaining("TYPE IN ('T','S','H','U') AND ((TABSCHEMA")
        .Returns({Text("sSchema"), Text("sName"), Text("TYPE")}, {{"APP", "Orders", "T"}});
    driver->OnContaining("WHERE RTRIM(TABNAME) = 'Orders' AND TYPE IN")
        .Returns({Text("TABSCHEMA"), Text("TABNAME"), Text("TYPE")}, {{"APP", "Orders", "Table"}});
    window.reset(CreateChildTables(nullptr, &statusBarField));
    auto* tables = static_cast<T_ChildTables*>(window.get());
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    TVirtualGrid* list = tables->ui->TablesList;
    // The list shows the schema and the mixed-case name quoted.
    const QModelIndex row = Listed(list, "APP.\"Orders\"");
    ASSERT_TRUE(row.isValid());
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(list, row));
    // The Info grid is waited on until it has its three rows, before the tab is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tables->ui->InfoGrid->GetRowCount() == 3; }));
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickTab(tables->ui->Indexes_Constraints, tables->ui->TabInfo));
    const QAbstractItemModel* info = tables->ui->InfoGrid->model();
    EXPECT_EQ(info->index(1, 0).data().toString(), "TABNAME");
    EXPECT_EQ(info->index(1, 1).data().toString(), "Orders");
    const std::vector<TScriptedStatement> asked = Sent("FROM SYSCAT.TABLES t");
    ASSERT_EQ(asked.size(), 1u);
    // Exactly one statement reaches SYSCAT.TABLES, and it compares RTRIM(TABNAME) with Orders
    // alone.
    EXPECT_NE(asked[0].Sql.find("RTRIM(TABNAME) = 'Orders'"), AnsiString::npos) << asked[0].Sql;
    EXPECT_TRUE(errors.empty()) << errors.front();
}
