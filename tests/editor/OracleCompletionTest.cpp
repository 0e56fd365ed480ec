// The SQL editor's completion lists on an Oracle connection made as a connect makes it,
// over the scripted driver: the schema's tables, views, sequences and programs.
#include "SQLEditorWindowFixture.h"
#include "childwin/TCompletionPopup.h"
#include "childwin/TCompletionProposal.h"
#include "dialects/DialectFactory.h"
#include "support/RegisterConnection.h"
#include "support/TScriptedConnection.h"

namespace
{

// A string column 128 wide for the scripted rows.
TColumnInfo Text(const char* name)
{
    return TScriptedConnection::Column(name, ftString, 128);
}

// Copies the strings into a vector so a whole list compares in one expectation.
std::vector<AnsiString> Lines(const TStrings& strings)
{
    return {strings.begin(), strings.end()};
}

class OracleCompletionTest : public SQLEditorWindowFixture
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        InstallDialectFactory();
        // The fixture keeps a raw pointer for checking sent queries, while the unique_ptr's
        // ownership moves into RegisterConnection below.
        auto scripted = std::make_unique<TScriptedConnection>();
        driver = scripted.get();
        // Each rule answers the queries whose text holds the given piece. Here the current user
        // comes back as SCOTT.
        driver->OnContaining("FROM DUAL").Returns({Text("USER")}, {{"SCOTT"}});
        driver->OnContaining("T.TABLE_NAME sName")
            .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP", "SCOTT"}, {"DEPT", "SCOTT"}});
        driver->OnContaining("V.VIEW_NAME sName")
            .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP_V", "SCOTT"}});
        driver->OnContaining("SEQUENCE_NAME sName")
            .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP_SEQ", "SCOTT"}});
        // Column queries are told apart by the table name in their text. No other table's columns
        // are scripted.
        driver->OnContaining("C.TABLE_NAME = 'EMP'")
            .Returns({Text("COLUMN_NAME"), Text("DATA_TYPE"), Text("DATA_LENGTH"),
                      Text("DATA_SCALE"), Text("DATA_PRECISION")},
                     {{"EMPNO", "NUMBER", "22", "0", "4"}, {"ENAME", "VARCHAR2", "10", "", ""}});
        driver->OnContaining("C.TABLE_NAME = 'DEPT'")
            .Returns({Text("COLUMN_NAME"), Text("DATA_TYPE"), Text("DATA_LENGTH"),
                      Text("DATA_SCALE"), Text("DATA_PRECISION")},
                     {{"DNAME", "VARCHAR2", "14", "", ""}});
        // Sets the completion delay to 10, so the tests wait only briefly for a list after typing.
        TConfig::Instance()
            ->OpenSection("Environment\\Editor")
            ->WriteInteger("CompletionTimeInterval", 10);
        driver->OnContaining("'JAVA SOURCE')")
            .Returns({Text("OBJECT_NAME"), Text("OBJECT_TYPE"), Text("STATUS")},
                     {{"RAISE_SAL", "PROCEDURE", "VALID"}, {"PAYROLL", "PACKAGE", "VALID"}});
        // An Oracle connection to orcl as scott, with an empty password.
        RegisterConnection(std::move(scripted),
                           {ctype::Oracle, stype::Oracle, "orcl", "scott", ""});
    }
    void TearDown() override
    {
        SQLEditorWindowFixture::TearDown();
        // Cleared after the window's teardown, once nothing more uses the dialect factory.
        TDatabaseManager::SetDialectFactory(nullptr);
    }

    // Types the statement into an empty editor and waits for the list's delay.
    void TypeStatement(const QString& text)
    {
        // Closing any open list first means IsOpen afterwards tells about this statement alone.
        window->SynCompletionProposal1->Close();
        window->Editor->setText("");
        Type(text);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !window->SynCompletionProposal1->DelayRunning(); }));
    }

    // Only queries on ALL_TAB_COLUMNS, so their count shows how often columns were fetched.
    std::vector<AnsiString> ColumnQueries() const
    {
        std::vector<AnsiString> sent;
        for (const AnsiString& text : driver->Texts())
            if (text.find("ALL_TAB_COLUMNS") != AnsiString::npos)
                sent.push_back(text);
        return sent;
    }

    TScriptedConnection* driver = nullptr;
};

} // namespace

TEST_F(OracleCompletionTest, SchemaObjectsAndProgramsAreOffered)
{
    OpenWindow();
    TCompletionProposal* objects = window->SynCompletionProposal1;
    // Tables, then views, then sequences, each in the order their rows were scripted.
    EXPECT_EQ(Lines(objects->InsertList),
              (std::vector<AnsiString>{"EMP", "DEPT", "EMP_V", "EMP_SEQ"}));
    // The second list holds the programs, each with an image and two columns: name and type.
    EXPECT_EQ(Lines(window->SynCompletionProposal2->ItemList),
              (std::vector<AnsiString>{"\\image{1}\\column{}RAISE_SAL\\column{}PROCEDURE",
                                       "\\image{2}\\column{}PAYROLL\\column{}PACKAGE"}));
    Type("select * from EMP_");
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(objects->IsOpen());
    // Typing "EMP_" leaves only EMP_V and EMP_SEQ, so Down then Return picks the second.
    EXPECT_EQ(objects->Popup()->Count(), 2);
    QTest::keyClick(window->Editor, Qt::Key_Down);
    QTest::keyClick(window->Editor, Qt::Key_Return);
    EXPECT_EQ(window->Editor->text(), "select * from EMP_SEQ");
    EXPECT_TRUE(errors.empty());
}

TEST_F(OracleCompletionTest, AliasesOfTheStatementOfferTheirTablesColumns)
{
    OpenWindow();
    TCompletionProposal* list = window->SynCompletionProposal1;
    TypeStatement("select * from scott.emp e where e.");
    ASSERT_TRUE(list->IsOpen());
    EXPECT_EQ(Lines(list->InsertList), (std::vector<AnsiString>{"EMPNO", "ENAME"}));
    // A VARCHAR2 with length 10 and no scale is shown as "VARCHAR2 (10)" in green.
    EXPECT_EQ(list->Popup()->DisplayText(1).toStdString(),
              "ENAME\\column{}\\color{clGreen}VARCHAR2 (10)");
    ASSERT_EQ(ColumnQueries().size(), 1u);
    // The query is limited to the owner written before the table name.
    EXPECT_NE(ColumnQueries()[0].find("C.OWNER = 'SCOTT'"), AnsiString::npos)
        << "the owner written in the statement";

    TypeStatement("select * from dept d, emp e where d.");
    ASSERT_TRUE(list->IsOpen()) << "a table after the FROM list's comma";
    // The alias d comes from the table after the comma in the FROM list.
    EXPECT_EQ(Lines(list->InsertList), (std::vector<AnsiString>{"DNAME"}));

    // The list already holds EMP's columns: "emp." opens them again without asking.
    TypeStatement("select * from emp where emp.");
    ASSERT_TRUE(list->IsOpen());
    const std::size_t asked = ColumnQueries().size();
    QTest::keyClick(window->Editor, Qt::Key_Escape);
    Type(" = emp.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->DelayRunning(); }));
    EXPECT_TRUE(list->IsOpen());
    // No new column query was sent.
    EXPECT_EQ(ColumnQueries().size(), asked);
    // An alias differs from its table: asked each time.
    TypeStatement("select * from emp e where e.");
    QTest::keyClick(window->Editor, Qt::Key_Escape);
    Type(" = e.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->DelayRunning(); }));
    EXPECT_TRUE(list->IsOpen());
    // Two more queries: one for each "e.".
    EXPECT_EQ(ColumnQueries().size(), asked + 2);

    TypeStatement("select * from emp e where e.en");
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->IsOpen()) << "Ctrl+Space with part of a column typed";
    // "en" leaves only ENAME of EMPNO and ENAME.
    EXPECT_EQ(list->Popup()->Count(), 1);
    QTest::keyClick(window->Editor, Qt::Key_Return);
    EXPECT_EQ(window->Editor->text(), "select * from emp e where e.ENAME");

    // A synonym, another schema's table not listed, a misspelt name: no list.
    TypeStatement("select * from emp_syn s where s.");
    EXPECT_FALSE(list->IsOpen());
    // The table named inside the comment is not taken, and x is no alias.
    TypeStatement("select * from emp e where e.ename = 'x' -- from dept e\n and x.");
    EXPECT_FALSE(list->IsOpen());
    TypeStatement("select * from emp e where ");
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    // With no prefix, Ctrl+Space offers the schema objects fetched at connect.
    ASSERT_TRUE(list->IsOpen()) << "nothing before the caret: the saved objects";
    EXPECT_EQ(Lines(list->InsertList),
              (std::vector<AnsiString>{"EMP", "DEPT", "EMP_V", "EMP_SEQ"}));
    EXPECT_TRUE(errors.empty());
}
