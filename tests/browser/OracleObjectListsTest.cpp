// The Oracle-only object lists (synonyms, database links, directories, jobs) over the scripted
// driver, worked as a user would: the list the catalog gives, the selected object's
// properties, and the statements drop, remove and run send.
#include <gtest/gtest.h>

#include <QTest>

#include "OracleScriptedFixture.h"
#include "browser/T_ChildDBLinks.h"
#include "browser/T_ChildJobs.h"
#include "browser/T_ChildObjectList.h"
#include "childwin/TScriptedPrompt.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "ui_T_ChildBasic.h"

namespace
{

// Fixture whose windows all answer confirmations from one scripted prompt, with helpers to read
// grids and to select rows.
class OracleObjectListsTest : public OracleScriptedFixture
{
  public:
    // Every window opened here gets the shared prompt, so a drop's question is recorded in Asked
    // and answered from Answers instead of showing a box.
    template <class Window, class... Args> std::unique_ptr<Window> Open(const Args&... args)
    {
        std::unique_ptr<Window> window(
            T_ChildWin::Create<Window>(nullptr, &statusBarField, args...));
        window->Prompt = prompt;
        return window;
    }

  protected:
    // Each row's cells joined with '|', for example "21|Y|stats_job;".
    static std::vector<AnsiString> Rows(TVirtualGrid& grid)
    {
        std::vector<AnsiString> rows;
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            AnsiString text;
            for (int column = 0; column < grid.model()->columnCount(); ++column)
                text += (column ? "|" : "") + grid.GetCells(column, row);
            rows.push_back(text);
        }
        return rows;
    }

    // The details load only when ListChangeTimer fires after a selection, so without this wait the
    // details query would not have been sent yet.
    static void Select(T_ChildBasic& window, int row)
    {
        window.ui->MainList->SetIndex(row);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.ListChangeTimer.isActive(); }));
    }

    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

// One list window's expectations: the query fragments that pick out its list and details
// statements, its drop question, and its exact DROP statement.
struct TListCase {
    const char* Title;
    // Where the window's layout values live, and its window name less the "T".
    const char* ClassName;
    std::function<std::unique_ptr<T_ChildBasic>(OracleObjectListsTest&)> Open;
    const char* ListedFrom;
    const char* DetailsFrom;
    const char* Question;
    const char* Drop;
};

} // namespace

TEST_F(OracleObjectListsTest, EachListShowsItsObjectsAndDropsTheSelectedOne)
{
    driver->OnContaining("OBJECT_TYPE = 'SYNONYM'")
        .Returns({Text("OBJECT_NAME"), Text("STATUS")},
                 {{"EMP_S", "VALID"}, {"odd syn", "INVALID"}});
    // Answers the details query for "odd syn", the row selected below.
    driver->OnContaining("FROM SYS.ALL_SYNONYMS")
        .Returns({Text("SYNONYM_NAME"), Text("TABLE_NAME")}, {{"odd syn", "EMP"}});
    driver->OnContaining("WHERE OBJECT_TYPE = 'DIRECTORY'\nORDER BY")
        .Returns({Text("OBJECT_NAME"), Text("STATUS")},
                 {{"DATA_DIR", "VALID"}, {"odd dir", "VALID"}});
    driver->OnContaining("WHERE OBJECT_TYPE = 'DIRECTORY' AND OBJECT_NAME")
        .Returns({Text("OWNER"), Text("OBJECT_NAME"), Text("OBJECT_TYPE"), Text("STATUS")},
                 {{"SYS", "odd dir", "DIRECTORY", "VALID"}});
    driver->OnContaining("SELECT DB_LINK FROM")
        .Returns({Text("DB_LINK")}, {{"L0.WORLD"}, {"L1.WORLD"}});
    // Should a server ever give the password itself, the window shows only the mask.
    driver->OnContaining("FROM SYS.ALL_DB_LINKS L")
        .Returns({Text("DB_LINK"), Text("USERNAME"), Text("PASSWORD")},
                 {{"L1.WORLD", "SCOTT", "tiger"}});
    // Three windows go through the same checks, each with its own quoting of names in the question
    // and the DROP.
    const TListCase cases[] = {
        {"Synonyms", "T_ChildSynonyms",
         [](auto& t) {
             return std::unique_ptr<T_ChildBasic>(
                 t.template Open<T_ChildObjectList>(T_ChildObjectList::Synonyms));
         },
         "OBJECT_TYPE = 'SYNONYM'", "FROM SYS.ALL_SYNONYMS",
         "Are you sure you want to drop the \nsynonym odd syn?", "DROP SYNONYM \"odd syn\""},
        {"Directories", "T_ChildDirectories",
         [](auto& t) {
             return std::unique_ptr<T_ChildBasic>(
                 t.template Open<T_ChildObjectList>(T_ChildObjectList::Directories));
         },
         "WHERE OBJECT_TYPE = 'DIRECTORY'\nORDER BY",
         "WHERE OBJECT_TYPE = 'DIRECTORY' AND OBJECT_NAME",
         "Are you sure you want to drop the \ndirectory odd dir?", "DROP DIRECTORY \"odd dir\""},
        {"DBLinks", "T_ChildDBLinks",
         [](auto& t) { return std::unique_ptr<T_ChildBasic>(t.template Open<T_ChildDBLinks>()); },
         "SELECT DB_LINK FROM", "FROM SYS.ALL_DB_LINKS L",
         "Are you sure you want to drop the \ndbLink L1.WORLD?", "DROP DATABASE LINK L1.WORLD"},
    };
    for (const TListCase& c : cases) {
        SCOPED_TRACE(c.Title);
        // Statements are cleared for each case, so the counts below start from zero.
        driver->Statements.clear();
        TConfig::Instance()
            ->OpenSection(AnsiString("WindowsData\\") + c.ClassName)
            ->WriteInteger("LeftBar", 123);
        std::unique_ptr<T_ChildBasic> window = c.Open(*this);
        EXPECT_TRUE(window->windowTitle().startsWith(c.Title));
        // The window name is the class name without its first letter: "T_ChildSynonyms" gives
        // "_ChildSynonyms".
        EXPECT_EQ(window->objectName().toStdString(), AnsiString(c.ClassName).substr(1));
        EXPECT_EQ(window->LeftPanelWidth(), 123);
        ASSERT_EQ(Sent(c.ListedFrom).size(), 1u);
        ASSERT_EQ(window->ui->MainList->GetRowCount(), 2);
        Select(*window, 1);
        const std::vector<TScriptedStatement> details = Sent(c.DetailsFrom);
        ASSERT_EQ(details.size(), 1u);
        // The details query binds the selected name as its last parameter instead of placing it in
        // the SQL text.
        EXPECT_EQ(details[0].Params.back().Text, window->SelectedName());
        const std::vector<AnsiString> properties = Rows(*window->ui->Grid);
        ASSERT_GE(properties.size(), 2u);
        // The scripted "tiger" appears in no row of the properties grid.
        for (const AnsiString& property : properties)
            EXPECT_EQ(property.find("tiger"), AnsiString::npos) << property;
        if (AnsiString(c.Title) == "DBLinks") {
            EXPECT_EQ(properties.back(), "PASSWORD|********");
        }

        // The first drop is answered No and the second Yes.
        prompt->Answers = {false, true};
        window->actDrop->trigger();
        EXPECT_TRUE(Sent("DROP").empty());
        // No refreshes the list as Yes does.
        EXPECT_EQ(Sent(c.ListedFrom).size(), 2u);
        Select(*window, 1);
        window->actDrop->trigger();
        ASSERT_EQ(prompt->Asked.size(), 2u);
        // Asked[1] is the question put at the second drop, the one answered Yes.
        EXPECT_EQ(prompt->Asked[1].Text, c.Question);
        EXPECT_EQ(prompt->Asked[1].Caption, "Confirmation");
        ASSERT_EQ(Sent("DROP").size(), 1u);
        // Names holding a space are double-quoted ("odd syn"), while L1.WORLD is sent as it
        // stands.
        EXPECT_EQ(Sent("DROP")[0].Sql, c.Drop);
        // The list is queried three times: at opening, after No and after Yes.
        EXPECT_EQ(Sent(c.ListedFrom).size(), 3u);
        // Clears Asked so the next case counts its questions from zero.
        prompt->Asked.clear();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OracleObjectListsTest, JobsRunNowAndRemoveTheSelectedJob)
{
    driver->OnContaining("FROM ALL_JOBS\nWHERE SCHEMA_USER")
        .Returns({Number("JOBINDEX"), Text("WHAT"), Text("BROKEN")},
                 {{"21", "stats_job;", "N"}, {"42", "purge_log;", "Y"}});
    driver->OnContaining("WHERE JOB = ")
        .Returns({Number("JOB"), Text("WHAT"), Text("INTERVAL")}, {{"42", "purge_log;", "NULL"}});
    std::unique_ptr<T_ChildJobs> window = Open<T_ChildJobs>();
    EXPECT_TRUE(window->windowTitle().startsWith("Jobs"));
    EXPECT_EQ(Rows(*window->ui->MainList),
              (std::vector<AnsiString>{"21|Y|stats_job;", "42|N|purge_log;"}));
    EXPECT_TRUE(window->ui->MainList->header()->isVisibleTo(window.get()));
    // actCreate and actRename are relabelled for jobs; actRename runs the selected job instead of
    // renaming it.
    EXPECT_EQ(window->actCreate->text(), "&Add job");
    EXPECT_EQ(window->actRename->text(), "&Run now");
    EXPECT_TRUE(window->actRename->isVisible());
    Select(*window, 1);
    ASSERT_GT(window->ui->Grid->GetRowCount(), 0);
    EXPECT_EQ(Rows(*window->ui->Grid).front(), "JOB|42");

    const size_t listed = Sent("FROM ALL_JOBS\nWHERE SCHEMA_USER").size();
    // Run now sends DBMS_JOB.RUN with the job number, asks nothing and leaves the list as it was.
    window->actRename->trigger();
    ASSERT_EQ(Sent("DBMS_JOB.RUN").size(), 1u);
    EXPECT_EQ(Sent("DBMS_JOB.RUN")[0].Sql, "call DBMS_JOB.RUN(42)");
    EXPECT_TRUE(prompt->Asked.empty());
    EXPECT_EQ(Sent("FROM ALL_JOBS\nWHERE SCHEMA_USER").size(), listed);

    // A single Yes answers the remove question.
    prompt->Answers = {true};
    window->actDrop->trigger();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, "Are you sure you want to remove the \njob 42?");
    ASSERT_EQ(Sent("DBMS_JOB.REMOVE").size(), 1u);
    EXPECT_EQ(Sent("DBMS_JOB.REMOVE")[0].Sql, "call DBMS_JOB.REMOVE(42)");
    // Removing a job refreshes the list once.
    EXPECT_EQ(Sent("FROM ALL_JOBS\nWHERE SCHEMA_USER").size(), listed + 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OracleObjectListsTest, AJobNumberThatIsNotANumberSendsNothing)
{
    // An empty number, text carrying another statement, and digits split by a space each make
    // RunJobSQL throw rather than return SQL.
    for (const char* number : {"", "1); drop table emp; --", "4 2"})
        EXPECT_THROW(TObjectListStatements::RunJobSQL(number), std::exception) << number;
}
