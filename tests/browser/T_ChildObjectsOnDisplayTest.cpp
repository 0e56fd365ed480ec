// The stored objects window on the real servers, driven as a user drives it: list the
// programs, load one, change and compile it, break it and see the error line, move away from
// uncompiled edits and answer the question each way, drop a trigger.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "TablesServerFixture.h"
#include "browser/TObjectsRules.h"
#include "browser/T_ChildObjects.h"
#include "core/grid/VirtualGrid.h"
#include "editor/TScriptedPrompt.h"
#include "editor/TSynEdit.h"
#include "ui_T_ChildObjects.h"

namespace
{

// What each server holds for the test: a program to edit, another row to move to, a trigger,
// a harmless change and a change the server refuses, with the line it refuses.
struct TObjectsScript {
    std::vector<AnsiString> Create;
    AnsiString Program;
    AnsiString Other;
    AnsiString Trigger;
    std::pair<AnsiString, AnsiString> Change;
    std::pair<AnsiString, AnsiString> Fault;
};

TObjectsScript ScriptFor(TTestServer server)
{
    switch (server) {
    case TTestServer::PostgreSQL:
        return {{"CREATE FUNCTION f_one(a integer) RETURNS integer LANGUAGE sql AS "
                 "$$ SELECT a + 1 $$",
                 "CREATE FUNCTION f_trg() RETURNS trigger LANGUAGE plpgsql AS "
                 "$$ BEGIN RETURN NEW; END $$",
                 "CREATE TRIGGER tr_one BEFORE INSERT ON t_parent FOR EACH ROW EXECUTE "
                 "FUNCTION f_trg()"},
                "f_one(int4)",
                "f_trg()",
                "tr_one",
                {"a + 1", "a + 2"},
                {"LANGUAGE sql", "LANGUAGE sql RETURNS RETURNS"}};
    case TTestServer::MariaDB:
        return {{"CREATE FUNCTION f_one(a INT) RETURNS INT RETURN a + 1",
                 "CREATE PROCEDURE p_one() SELECT 1",
                 "CREATE TRIGGER tr_one BEFORE INSERT ON t_parent FOR EACH ROW SET NEW.code = "
                 "NEW.code"},
                "f_one",
                "p_one",
                "tr_one",
                {"a + 1", "a + 2"},
                {"a + 2", "a + + FROM"}};
    default:
        return {{"CREATE PROCEDURE p_one AS DECLARE x INTEGER; BEGIN x = 1; END",
                 "CREATE PROCEDURE p_two AS BEGIN END",
                 "CREATE TRIGGER tr_one FOR t_parent BEFORE INSERT AS BEGIN END"},
                "P_ONE",
                "P_TWO",
                "TR_ONE",
                {"x = 1", "x = 2"},
                {"x = 2", "x = = 2"}};
    }
}

class T_ChildObjectsOnDisplayTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        script = ScriptFor(GetParam());
        for (const AnsiString& sql : script.Create)
            Exec(sql);
        window = CreateChildObjects(nullptr, &statusBarField);
        objects = static_cast<T_ChildObjects*>(window);
        objects->ObjectsChangeTimer.setInterval(0);
        objects->Prompt = prompt;
    }
    void TearDown() override
    {
        delete window;
        TablesServerFixture::TearDown();
    }

    std::vector<AnsiString> Names()
    {
        std::vector<AnsiString> names;
        for (int row = 0; row < List().GetRowCount(); ++row)
            names.push_back(List().GetCells(0, row));
        return names;
    }
    TVirtualGrid& List() { return *objects->ui->ObjectsList; }
    bool Pick(const AnsiString& name)
    {
        for (int row = 0; row < List().GetRowCount(); ++row)
            if (List().GetCells(0, row) == name) {
                List().setCurrentIndex(List().GetNodeAtIndex(row));
                return true;
            }
        return false;
    }
    QString Text() { return objects->SynEdit->text(); }
    // The user's edit: one text replaced in the editor.
    void Edit(const std::pair<AnsiString, AnsiString>& change)
    {
        QString text = Text();
        ASSERT_TRUE(text.contains(QString::fromStdString(change.first))) << text.toStdString();
        text.replace(QString::fromStdString(change.first), QString::fromStdString(change.second));
        objects->SynEdit->selectAll();
        objects->SynEdit->replaceSelectedText(text);
    }
    AnsiString Log() { return objects->ui->edtErrorsLog->toPlainText().toStdString(); }
    int LineOf(const AnsiString& text)
    {
        for (int line = 0; line < objects->SynEdit->lines(); ++line)
            if (objects->SynEdit->text(line).contains(QString::fromStdString(text)))
                return line + 1;
        return -1;
    }

    TObjectsScript script;
    T_ChildWin* window = nullptr;
    T_ChildObjects* objects = nullptr;
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

TEST_P(T_ChildObjectsOnDisplayTest, EditCompileBreakAndLeaveAsAUserWould)
{
    const std::vector<AnsiString> names = Names();
    for (const AnsiString& name : {script.Program, script.Other, script.Trigger})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    // Load, change and compile: the server holds the change and the edits count as saved.
    ASSERT_TRUE(Pick(script.Program));
    EXPECT_EQ(objects->CurrentName, script.Program);
    ASSERT_NO_FATAL_FAILURE(Edit(script.Change));
    EXPECT_TRUE(objects->SynEdit->isModified());
    objects->CompileAct->trigger();
    EXPECT_NE(Log().find("Compilation of " + script.Program + "..."), AnsiString::npos);
    EXPECT_NE(Log().find("Compile ok"), AnsiString::npos) << Log();
    EXPECT_FALSE(objects->SynEdit->isModified());
    ASSERT_TRUE(Pick(script.Other));
    EXPECT_TRUE(prompt->Asked.empty());
    ASSERT_TRUE(Pick(script.Program));
    EXPECT_TRUE(Text().contains(QString::fromStdString(script.Change.second)))
        << Text().toStdString();

    // A source the server refuses: its message in the log, its line marked, the edits kept.
    ASSERT_NO_FATAL_FAILURE(Edit(script.Fault));
    const QString broken = Text();
    objects->CompileAct->trigger();
    EXPECT_EQ(Log().find("Compile ok"), AnsiString::npos) << Log();
    EXPECT_EQ(objects->SynEdit->ErrorLine(), LineOf(script.Fault.second)) << Log();
    EXPECT_TRUE(objects->SynEdit->isModified());

    // Leaving asks; Cancel keeps the edits and the row.
    prompt->Choices = {IUserPrompt::TChoice::Cancel};
    Pick(script.Other);
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, TObjectsRules::ChangeQuestion);
    EXPECT_EQ(prompt->Asked[0].Caption, "Change confirmation");
    EXPECT_EQ(objects->CurrentName, script.Program);
    EXPECT_EQ(List().GetSelected(0), script.Program);
    EXPECT_EQ(Text(), broken);

    // No drops the edits: the other object shows, and the server kept the compiled source.
    prompt->Choices = {IUserPrompt::TChoice::No};
    Pick(script.Other);
    EXPECT_EQ(objects->CurrentName, script.Other);
    Pick(script.Program);
    EXPECT_TRUE(Text().contains(QString::fromStdString(script.Change.second)));
    EXPECT_EQ(prompt->Asked.size(), 2u);

    // Yes compiles before moving on.
    ASSERT_NO_FATAL_FAILURE(Edit({script.Change.second, script.Change.first}));
    prompt->Choices = {IUserPrompt::TChoice::Yes};
    Pick(script.Other);
    EXPECT_EQ(prompt->Asked.size(), 3u);
    EXPECT_NE(Log().find("Compile ok"), AnsiString::npos) << Log();
    EXPECT_EQ(objects->CurrentName, script.Other);
    Pick(script.Program);
    EXPECT_TRUE(Text().contains(QString::fromStdString(script.Change.first)));

    // Drop asks, and No keeps the trigger; Yes drops it.
    ASSERT_TRUE(Pick(script.Trigger));
    prompt->Answers = {false, true};
    objects->DropAct->trigger();
    EXPECT_EQ(prompt->Asked.back().Text,
              "Are you sure you want to drop the \ntrigger " + script.Trigger + "?");
    ASSERT_TRUE(Pick(script.Trigger));
    objects->DropAct->trigger();
    const std::vector<AnsiString> left = Names();
    EXPECT_EQ(std::find(left.begin(), left.end(), script.Trigger), left.end());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildObjectsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);

} // namespace
