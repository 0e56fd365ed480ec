// The SQL editor's completion lists on an Oracle connection made as a connect makes it,
// over the scripted driver: the schema's tables, views, sequences and programs.
#include "SQLEditorWindowFixture.h"
#include "core/access/TCustomConnection.h"
#include "dialects/DialectFactory.h"
#include "editor/TCompletionPopup.h"
#include "editor/TCompletionProposal.h"
#include "support/TScriptedConnection.h"

namespace
{

TColumnInfo Text(const char* name)
{
    return TScriptedConnection::Column(name, ftString, 128);
}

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
        auto scripted = std::make_unique<TScriptedConnection>();
        TScriptedConnection* driver = scripted.get();
        driver->OnContaining("FROM DUAL").Returns({Text("USER")}, {{"SCOTT"}});
        driver->OnContaining("T.TABLE_NAME sName")
            .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP", "SCOTT"}, {"DEPT", "SCOTT"}});
        driver->OnContaining("V.VIEW_NAME sName")
            .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP_V", "SCOTT"}});
        driver->OnContaining("SEQUENCE_NAME sName")
            .Returns({Text("SNAME"), Text("SOWNER")}, {{"EMP_SEQ", "SCOTT"}});
        driver->OnContaining("'JAVA SOURCE')")
            .Returns({Text("OBJECT_NAME"), Text("OBJECT_TYPE"), Text("STATUS")},
                     {{"RAISE_SAL", "PROCEDURE", "VALID"}, {"PAYROLL", "PACKAGE", "VALID"}});
        TDatabaseManager* manager = TDatabaseManager::Instance();
        TCustomConnection* component =
            manager->Own(std::make_unique<TCustomConnection>(std::move(scripted)));
        component->Open();
        manager->AddConnection(component, {ctype::Oracle, stype::Oracle, "orcl", "scott", ""});
    }
    void TearDown() override
    {
        SQLEditorWindowFixture::TearDown();
        TDatabaseManager::SetDialectFactory(nullptr);
    }
};

} // namespace

TEST_F(OracleCompletionTest, SchemaObjectsAndProgramsAreOffered)
{
    OpenWindow();
    TCompletionProposal* objects = window->SynCompletionProposal1;
    EXPECT_EQ(Lines(objects->InsertList),
              (std::vector<AnsiString>{"EMP", "DEPT", "EMP_V", "EMP_SEQ"}));
    EXPECT_EQ(Lines(window->SynCompletionProposal2->ItemList),
              (std::vector<AnsiString>{"\\image{1}\\column{}RAISE_SAL\\column{}PROCEDURE",
                                       "\\image{2}\\column{}PAYROLL\\column{}PACKAGE"}));
    Type("select * from EMP_");
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(objects->IsOpen());
    EXPECT_EQ(objects->Popup()->Count(), 2);
    QTest::keyClick(window->Editor, Qt::Key_Down);
    QTest::keyClick(window->Editor, Qt::Key_Return);
    EXPECT_EQ(window->Editor->text(), "select * from EMP_SEQ");
    EXPECT_TRUE(errors.empty());
}
