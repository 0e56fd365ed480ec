// The Java objects window on an Oracle connection over the scripted driver: the list by
// kind, a source in the editor that a refresh leaves alone, the question on leaving edits,
// the recompile of invalid sources with its failures in the log, and a new source made from
// its template by its first compile.
#include <gtest/gtest.h>
#include <regex>

#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "ObjectsNewMenu.h"
#include "OracleScriptedFixture.h"
#include "browser/TFlowToolBar.h"
#include "browser/T_ChildJavaObjects.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TPreferences.h"
#include "dialects/OraCatalogSql.h"
#include "support/ScreenClick.h"
#include "support/TScriptedConnection.h"
#include "ui_T_ChildObjects.h"

namespace
{

// A catalog statement as the driver receives it: its named values bound as markers.
AnsiString Marked(const AnsiString& sql)
{
    static const std::regex marker(":[a-z]+");
    return std::regex_replace(sql, marker, "?");
}

// The list statement for the kinds asked for, in the window's first order (by name).
AnsiString ListSql(const AnsiString& kinds)
{
    AnsiString sql = OraCatalogSql::FillJavaObjects;
    sql.replace(sql.find("%KINDS%"), 7, kinds);
    sql.replace(sql.find("%ORDER%"), 7, OraCatalogSql::ObjectsByName);
    return Marked(sql);
}

class T_ChildJavaObjectsOnDisplayTest : public OracleScriptedFixture
{
  protected:
    void SetUp() override
    {
        OracleScriptedFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        driver->On(ListSql("'JAVA SOURCE'"))
            .Returns(Fields(),
                     {{"Hello", "JAVA SOURCE", "VALID"}, {"Broken", "JAVA SOURCE", "INVALID"}});
        driver->On(ListSql("'JAVA CLASS', 'JAVA SOURCE', 'JAVA RESOURCE'"))
            .Returns(Fields(), {{"Hello", "JAVA CLASS", "VALID"},
                                {"Hello", "JAVA SOURCE", "VALID"},
                                {"app.properties", "JAVA RESOURCE", "VALID"}});
        driver->On(Marked(OraCatalogSql::GetSource))
            .Returns({Text("TEXT")}, {{"public class Hello {\n"}, {"}\n"}});
        window.reset(CreateChildJavaObjects(nullptr, &statusBarField));
        java = static_cast<T_ChildJavaObjects*>(window.get());
        java->ObjectsChangeTimer.setInterval(0);
        java->Prompt = prompt;
    }
    void TearDown() override
    {
        window.reset();
        OracleScriptedFixture::TearDown();
    }

    static std::vector<TColumnInfo> Fields()
    {
        return {Text("OBJECT_NAME"), Text("OBJECT_TYPE"), Text("STATUS")};
    }
    TVirtualGrid& List() { return *java->ui->ObjectsList; }
    // Each row as name, state and kind.
    std::vector<std::tuple<AnsiString, AnsiString, int>> Rows()
    {
        std::vector<std::tuple<AnsiString, AnsiString, int>> rows;
        for (int row = 0; row < List().GetRowCount(); ++row)
            rows.emplace_back(List().GetCells(0, row), List().GetCells(1, row),
                              List().GetImage(row));
        return rows;
    }
    void Pick(int row) { List().setCurrentIndex(List().GetNodeAtIndex(row)); }
    QString Editor() { return java->SynEdit->text(); }
    AnsiString Log() { return java->ui->edtErrorsLog->toPlainText().toStdString(); }

    std::unique_ptr<T_ChildWin> window;
    T_ChildJavaObjects* java = nullptr;
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

using Rows = std::vector<std::tuple<AnsiString, AnsiString, int>>;

TEST_F(T_ChildJavaObjectsOnDisplayTest, ListsSourcesThenTheKindsTickedWithOnlyJavaToCreate)
{
    EXPECT_TRUE(java->windowTitle().startsWith("Java objects"));
    EXPECT_EQ(Rows(), (::Rows{{"Hello", "Y", okJavaSource}, {"Broken", "N", okJavaSource}}));
    java->actShowJavaClass->trigger();
    java->actShowJavaResources->trigger();
    EXPECT_EQ(Rows(), (::Rows{{"Hello", "Y", okJavaClass},
                              {"Hello", "Y", okJavaSource},
                              {"app.properties", "Y", okJavaResource}}));

    for (QAction* action : java->NewMenu->actions())
        EXPECT_EQ(action->isVisible(), action->text().startsWith("Java"))
            << action->text().toStdString();
    EXPECT_TRUE(java->actNewJavaSource->isEnabled());
    EXPECT_FALSE(java->actNewJavaClass->isEnabled());
    EXPECT_FALSE(java->actShowFunctions->isVisible());
    EXPECT_EQ(java->actCompileInvalid->toolTip(), "Compile all invalid java sources");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(T_ChildJavaObjectsOnDisplayTest, SourceIsShownClassHasNoTextAndRefreshKeepsTheEdits)
{
    java->actShowJavaClass->trigger();
    java->actShowJavaResources->trigger();
    Pick(1);
    EXPECT_EQ(java->CurrentName, "Hello");
    EXPECT_EQ(Editor(), "create or replace and compile java source named \"Hello\" as \n"
                        "public class Hello {\n}\n");
    EXPECT_TRUE(java->CompileAct->isEnabled());
    EXPECT_FALSE(java->actExecute->isEnabled());

    java->SynEdit->append("// note\n");
    java->actRefreshObjects->trigger();
    EXPECT_TRUE(Editor().endsWith("// note\n")) << Editor().toStdString();
    EXPECT_TRUE(java->SynEdit->isModified());

    // Cancel keeps the edits and no row is taken; No lets the class be shown, with nothing
    // to edit.
    prompt->Choices = {IUserPrompt::TChoice::Cancel, IUserPrompt::TChoice::No};
    Pick(0);
    // The row left is taken back once the change that left it has been handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !List().currentIndex().isValid(); }));
    EXPECT_TRUE(Editor().endsWith("// note\n"));
    Pick(0);
    EXPECT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(java->CurrentKind, okJavaClass);
    EXPECT_TRUE(Editor().isEmpty()) << Editor().toStdString();
    EXPECT_FALSE(java->CompileAct->isEnabled());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(T_ChildJavaObjectsOnDisplayTest, CompileInvalidLogsWhatFailedAndReadsTheListAgain)
{
    driver->On(OraCatalogSql::InvalidJavaSources)
        .Returns({Text("OBJECT_NAME"), Text("OBJECT_TYPE")}, {{"Broken", "JAVA SOURCE"}});
    driver->On(Marked(OraCatalogSql::JavaSourceText)).Returns({Text("TEXT")}, {{"class Broken {"}});
    driver->OnContaining("alter java source \"Broken\"").Fails("ORA-29535");
    java->ui->edtErrorsLog->setPlainText("old message");
    driver->Statements.clear();
    java->actCompileInvalid->trigger();
    EXPECT_EQ(Log(), "Error during compilation of JAVA SOURCE named Broken");
    const std::vector<AnsiString> sent = driver->Texts();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), ListSql("'JAVA SOURCE'"));
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(T_ChildJavaObjectsOnDisplayTest, NewJavaSourceStartsFromItsTemplateAndItsCompileMakesIt)
{
    // The templates delivered with the program.
    const AnsiString programFolder = TPreferences::Instance()->ProgramFolder;
    TPreferences::Instance()->ProgramFolder = QUENDRALITH_SOURCE_DIR "/resources/";
    const std::shared_ptr<void> restore(nullptr, [programFolder](void*) {
        TPreferences::Instance()->ProgramFolder = programFolder;
    });
    driver->On(Marked(OraCatalogSql::IsObjectValid))
        .Returns({Text("STATUS"), Text("TRIGGER_STATUS")}, {{"VALID", std::nullopt}});
    // The selection of the new row is told after the window's own delay, once the template is in.
    java->ObjectsChangeTimer.setInterval(200);
    java->resize(800, 600);
    java->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(java));

    prompt->Names = {"Greeter"};
    ASSERT_NO_FATAL_FAILURE(ChooseFromNewMenu(*java, "Java &Source"));
    // The new row's selection, once told, keeps the template: nothing is read for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return java->CurrentName == "GREETER"; }));
    EXPECT_EQ(Rows().back(),
              (std::tuple<AnsiString, AnsiString, int>{"GREETER", "N", okJavaSource}));
    const QString source = Editor();
    EXPECT_TRUE(
        source.startsWith("create or replace and compile java source named \"GREETER\" as\n"))
        << source.toStdString();
    EXPECT_TRUE(source.contains("public class GREETER {")) << source.toStdString();
    EXPECT_TRUE(java->SynEdit->isModified());
    ASSERT_TRUE(java->CompileAct->isEnabled());

    driver->Statements.clear();
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickButtonOf(java->TBXToolbarObjects, java->CompileAct));
    const std::vector<AnsiString> sent = driver->Texts();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), source.toStdString());
    EXPECT_NE(Log().find("Compile ok"), AnsiString::npos) << Log();
    EXPECT_FALSE(java->SynEdit->isModified());
    EXPECT_EQ(Rows().back(),
              (std::tuple<AnsiString, AnsiString, int>{"GREETER", "Y", okJavaSource}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
