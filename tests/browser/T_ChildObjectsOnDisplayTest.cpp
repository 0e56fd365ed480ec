// The stored objects window on the real servers, driven as a user drives it: list the
// programs, load one, change and compile it, break it and see the error line, move away from
// uncompiled edits and answer the question each way, drop a trigger.
#include <functional>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "ObjectsNewMenu.h"
#include "TablesServerFixture.h"
#include "browser/TFlowToolBar.h"
#include "browser/TObjectsRules.h"
#include "browser/T_ChildObjects.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/access/IBaseStoredProc.h"
#include "core/client/TClientParam.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TPreferences.h"
#include "core/ui/T_dlgGlobals.h"
#include "support/PaintedPicture.h"
#include "support/PaintedText.h"
#include "support/ScreenClick.h"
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
    // A program adding its two inputs, as the list shows it.
    AnsiString Adder;
    // A new object: its kind's menu entry, the name typed, its source (empty: the template as
    // delivered), the name it is then listed under, and a part of the source the server gives
    // back.
    QString NewEntry;
    AnsiString NewName;
    AnsiString NewSource;
    AnsiString NewListed;
    QString NewBody;
    // A program with an input a, an output c and, where the server has them, an input/output
    // b, as the list begins its name; and a trigger whose name sorts before the programs'.
    AnsiString Kinds;
    AnsiString FirstTrigger;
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
                 "FUNCTION f_trg()",
                 "CREATE FUNCTION f_add(a integer, b integer) RETURNS integer LANGUAGE sql AS "
                 "$$ SELECT a + b $$",
                 "CREATE FUNCTION f_add(a text, b text) RETURNS text LANGUAGE sql AS "
                 "$$ SELECT a || b $$",
                 "CREATE FUNCTION f_kinds(a integer, INOUT b integer, OUT c integer) "
                 "LANGUAGE plpgsql AS $$ BEGIN b := b + a; c := a; END $$"},
                "f_one(int4)",
                "f_trg()",
                "tr_one",
                {"a + 1", "a + 2"},
                {"LANGUAGE sql", "LANGUAGE sql RETURNS RETURNS"},
                "f_add(int4, int4)",
                "&Function",
                "f_new",
                "",
                "f_new(int4)",
                "v_result := p_value",
                "f_kinds(",
                "CREATE TRIGGER a_trigger BEFORE UPDATE ON t_parent FOR EACH ROW EXECUTE "
                "FUNCTION f_trg()"};
    case TTestServer::MariaDB:
        return {{"CREATE FUNCTION f_one(a INT) RETURNS INT RETURN a + 1",
                 "CREATE PROCEDURE p_one() SELECT 1",
                 "CREATE TRIGGER tr_one BEFORE INSERT ON t_parent FOR EACH ROW SET NEW.code = "
                 "NEW.code",
                 "CREATE FUNCTION f_add(a INT, b INT) RETURNS INT RETURN a + b",
                 "CREATE PROCEDURE p_kinds(IN a INT, INOUT b INT, OUT c INT) "
                 "BEGIN SET b = b + a; SET c = a; END"},
                "f_one",
                "p_one",
                "tr_one",
                {"a + 1", "a + 2"},
                {"a + 2", "a + + FROM"},
                "f_add",
                "&Function",
                "f_new",
                "CREATE FUNCTION f_new(x INT) RETURNS INT RETURN x * 2",
                "f_new",
                "x * 2",
                "p_kinds",
                "CREATE TRIGGER a_trigger BEFORE UPDATE ON t_parent FOR EACH ROW SET NEW.code = "
                "NEW.code"};
    default:
        return {{"CREATE PROCEDURE p_one AS DECLARE x INTEGER; BEGIN x = 1; END",
                 "CREATE PROCEDURE p_two AS BEGIN END",
                 "CREATE TRIGGER tr_one FOR t_parent BEFORE INSERT AS BEGIN END",
                 "CREATE PROCEDURE p_add (a INTEGER, b INTEGER) RETURNS (s INTEGER) AS "
                 "BEGIN s = a + b; END",
                 "CREATE PROCEDURE p_kinds (a INTEGER) RETURNS (c INTEGER) AS BEGIN c = a; END"},
                "P_ONE",
                "P_TWO",
                "TR_ONE",
                {"x = 1", "x = 2"},
                {"x = 2", "x = = 2"},
                "P_ADD",
                "&Procedure",
                "p_new",
                "CREATE PROCEDURE p_new (x INTEGER) RETURNS (y INTEGER) AS BEGIN y = x * 2; END",
                "P_NEW",
                "x * 2",
                "P_KINDS",
                "CREATE TRIGGER a_trigger FOR t_parent BEFORE UPDATE AS BEGIN END"};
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
    // The window on the screen, wide enough for its bars.
    void Show()
    {
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    int RowOf(const AnsiString& name)
    {
        for (int row = 0; row < List().GetRowCount(); ++row)
            if (List().GetCells(0, row) == name)
                return row;
        return -1;
    }
    // The first row whose name begins so.
    AnsiString ListedAs(const AnsiString& start)
    {
        for (int row = 0; row < List().GetRowCount(); ++row)
            if (List().GetCells(0, row).rfind(start, 0) == 0)
                return List().GetCells(0, row);
        return start;
    }
    // Whether the parameter's row shows the picture of its direction, and its name in bold.
    void ExpectParamLook(const QString& name, TParamDirection direction, bool bold)
    {
        const int row = ParamRow(name);
        ASSERT_GE(row, 0) << name.toStdString();
        const QModelIndex cell = Params().model()->index(row, 0);
        // The cell as painted, its picture at the size the view paints pictures in.
        const QImage shown = Params().viewport()->grab(Params().visualRect(cell)).toImage();
        const int extent =
            Params().style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &Params());
        const TImageList& pictures = T_dlgGlobals::Instance().ImageListParamTypes;
        for (int picture = 0; picture < pictures.Count(); ++picture)
            EXPECT_EQ(PaintedPicture::Shows(shown, pictures.Icon(picture), QSize(extent, extent)),
                      picture == int(direction) - 1)
                << name.toStdString() << " shows the picture of "
                << pictures.Name(picture).toStdString();
        EXPECT_EQ(PaintedText::Bold(&Params(), cell), bold) << name.toStdString();
    }
    void ClickRow(const AnsiString& name)
    {
        ASSERT_GE(RowOf(name), 0) << name << " is not listed";
        ScreenClick::ClickItem(&List(), List().model()->index(RowOf(name), 0));
    }
    // A command of the list's menu, opened on the selected row.
    void ChooseForSelected(const QString& caption)
    {
        const QModelIndex selected = List().currentIndex();
        ASSERT_TRUE(selected.isValid());
        ScreenClick::ChooseFromMenu(List().viewport(), List().visualRect(selected).center(),
                                    Qt::RightButton, caption);
    }
    // The rows the list shows selected, by name.
    std::vector<AnsiString> SelectedNames()
    {
        std::vector<AnsiString> names;
        for (const QModelIndex& row : List().selectionModel()->selectedRows())
            names.push_back(List().GetStringAtNode(row, 0));
        return names;
    }
    // The list comes back to the row left, once the click that left it has been handled.
    bool BackOn(const AnsiString& name)
    {
        return QTest::qWaitFor([&] {
            return SelectedNames() == std::vector<AnsiString>{name} &&
                   List().GetSelected(0) == name;
        });
    }
    // A kind from the toolbar's "New" menu, as the user chooses it.
    void ChooseNew(const QString& entry) { ChooseFromNewMenu(*objects, entry); }
    // Templates read from the folder given, until the test ends.
    std::shared_ptr<void> ProgramFolderFor(const AnsiString& folder)
    {
        const AnsiString previous = TPreferences::Instance()->ProgramFolder;
        TPreferences::Instance()->ProgramFolder = folder;
        return std::shared_ptr<void>(
            nullptr, [previous](void*) { TPreferences::Instance()->ProgramFolder = previous; });
    }
    TVirtualGrid& Params() { return *objects->ui->gridParams; }
    QString ShownParam(int row, int column) const
    {
        return objects->ui->gridParams->model()->index(row, column).data().toString();
    }
    int ParamRow(const QString& name)
    {
        for (int row = 0; row < Params().GetRowCount(); ++row)
            if (ShownParam(row, 0).compare(name, Qt::CaseInsensitive) == 0)
                return row;
        return -1;
    }
    // Clicks the value cell of a parameter, types the value and confirms it with Enter.
    void TypeParam(const QString& name, const QString& value)
    {
        const int row = ParamRow(name);
        ASSERT_GE(row, 0) << name.toStdString();
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(&Params(), Params().model()->index(row, 1)));
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            editor = Params().viewport()->findChild<QLineEdit*>();
            return editor && editor->isVisible();
        })) << "no editor opened on the value of "
            << name.toStdString();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, value);
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid takes the value once the editor has closed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ShownParam(row, 1) == value; }))
            << ShownParam(row, 1).toStdString();
    }
    // The values the grid shows for the parameters that are not inputs.
    QStringList ShownOutputs()
    {
        QStringList outputs;
        for (int row = 0; row < Params().GetRowCount(); ++row)
            if (Params().GetImage(row) != int(pdInput))
                outputs << ShownParam(row, 1);
        return outputs;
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
    EXPECT_TRUE(BackOn(script.Program));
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

TEST_P(T_ChildObjectsOnDisplayTest, ExecuteRunsWithTheValuesTypedIntoTheParameterGrid)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    // The call finds the listed routine whatever the session's search path says.
    if (GetParam() == TTestServer::PostgreSQL)
        Exec("SET search_path TO public");
    ASSERT_NO_FATAL_FAILURE(ClickRow(script.Adder));
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Execute"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_TRUE(objects->ui->pnlParameters->isVisible());
    ASSERT_NO_FATAL_FAILURE(TypeParam("a", "2"));
    ASSERT_NO_FATAL_FAILURE(TypeParam("b", "3"));
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Execute"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(ShownOutputs(), QStringList{"5"});
    EXPECT_EQ(ShownParam(ParamRow("a"), 1), "2");
    EXPECT_EQ(ShownParam(ParamRow("b"), 1), "3");

    // A second run takes the values typed then.
    ASSERT_NO_FATAL_FAILURE(TypeParam("b", "40"));
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Execute"));
    EXPECT_EQ(ShownOutputs(), QStringList{"42"});
    if (GetParam() != TTestServer::PostgreSQL)
        return;

    // The other routine of the overloaded name runs as itself.
    ASSERT_NO_FATAL_FAILURE(ClickRow("f_add(text, text)"));
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Execute"));
    ASSERT_NO_FATAL_FAILURE(TypeParam("a", "x"));
    ASSERT_NO_FATAL_FAILURE(TypeParam("b", "y"));
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Execute"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(ShownOutputs(), QStringList{"xy"});
}

// A MariaDB procedure that returns rows shows them in the log after Execute, its first result
// set under a line of its column names, NULL as the results grid shows it; an output parameter
// still comes back in the parameter grid.
using T_ChildObjectsRowsOnDisplayTest = T_ChildObjectsOnDisplayTest;

TEST_P(T_ChildObjectsRowsOnDisplayTest, ExecuteShowsTheRowsAProcedureReturns)
{
    Exec("CREATE PROCEDURE p_rows(OUT n INT) BEGIN SELECT id, code, NULL AS `no'te` FROM t_parent "
         "ORDER BY id; SELECT 'second'; SET n = 7; END");
    ASSERT_NO_FATAL_FAILURE(Show());
    objects->actRefreshObjects->trigger();
    ASSERT_NO_FATAL_FAILURE(ClickRow("p_rows"));
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Execute"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(objects->ui->edtErrorsLog->toPlainText(),
              "id\tcode\tno'te\n1\t10\t(null)\n2\t20\t(null)");
    EXPECT_EQ(ShownOutputs(), QStringList{"7"});
}

TEST_P(T_ChildObjectsOnDisplayTest, ANewObjectCompiledShowsItsSourceWhenSelectedAgain)
{
    // The templates delivered with the program.
    const std::shared_ptr<void> restore = ProgramFolderFor(QUENDRALITH_SOURCE_DIR "/resources/");
    ASSERT_NO_FATAL_FAILURE(Show());
    prompt->Names = {script.NewName};
    ASSERT_NO_FATAL_FAILURE(ChooseNew(script.NewEntry));
    // The template shows, as an edit to compile.
    ASSERT_TRUE(Text().contains(QString::fromStdString(script.NewName), Qt::CaseInsensitive))
        << Text().toStdString();
    ASSERT_TRUE(objects->SynEdit->isModified());
    if (!script.NewSource.empty()) {
        objects->SynEdit->selectAll();
        objects->SynEdit->replaceSelectedText(QString::fromStdString(script.NewSource));
    }
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Compile"));
    ASSERT_NE(Log().find("Compile ok"), AnsiString::npos) << Log();
    EXPECT_GE(RowOf(script.NewListed), 0);
    EXPECT_EQ(List().GetSelected(0), script.NewListed);

    ASSERT_NO_FATAL_FAILURE(ClickRow(script.Other));
    EXPECT_TRUE(prompt->Asked.empty());
    ASSERT_FALSE(Text().contains(script.NewBody));
    ASSERT_NO_FATAL_FAILURE(ClickRow(script.NewListed));
    EXPECT_TRUE(Text().contains(script.NewBody)) << Text().toStdString();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(T_ChildObjectsOnDisplayTest, ANewObjectWithoutTheTemplatesFolderSaysWhichFolderIsMissing)
{
    // A program folder without the delivered templates.
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    const AnsiString folder = programFolder.path().toStdString() + "/";
    const std::shared_ptr<void> restore = ProgramFolderFor(folder);
    ASSERT_NO_FATAL_FAILURE(Show());
    prompt->Names = {script.NewName};
    ASSERT_NO_FATAL_FAILURE(ChooseNew(script.NewEntry));
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], "Directory '" + folder + "Templates/' cannot be found");
    // The new object's source starts empty, for the user to write.
    EXPECT_EQ(Text(), "");
}

TEST_P(T_ChildObjectsOnDisplayTest, CompileChosenOnLeavingKeepsARefusedSourceAndItsRow)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    ASSERT_NO_FATAL_FAILURE(ClickRow(script.Program));
    ASSERT_NO_FATAL_FAILURE(Edit(script.Change));
    ASSERT_NO_FATAL_FAILURE(Edit(script.Fault));
    const QString broken = Text();
    prompt->Choices = {IUserPrompt::TChoice::Yes};
    ASSERT_NO_FATAL_FAILURE(ClickRow(script.Other));
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, TObjectsRules::ChangeQuestion);

    // The server's refusal shows in the log with its line marked; the edits and the row stay.
    EXPECT_EQ(Log().find("Compile ok"), AnsiString::npos) << Log();
    EXPECT_NE(Log().find("Compilation of " + script.Program + "..."), AnsiString::npos);
    EXPECT_GT(objects->ui->edtErrorsLog->document()->lineCount(), 1) << Log();
    EXPECT_EQ(objects->SynEdit->ErrorLine(), LineOf(script.Fault.second)) << Log();
    EXPECT_EQ(objects->CurrentName, script.Program);
    EXPECT_TRUE(BackOn(script.Program));
    EXPECT_EQ(Text(), broken);
    EXPECT_TRUE(objects->SynEdit->isModified());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The user breaks a line and compiles from it, the caret still there: the line the server
// names is marked all the same.
TEST_P(T_ChildObjectsOnDisplayTest, TheRefusedLineIsMarkedWhereTheCaretStands)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    ASSERT_NO_FATAL_FAILURE(ClickRow(script.Program));
    ASSERT_NO_FATAL_FAILURE(Edit(script.Change));
    ASSERT_NO_FATAL_FAILURE(Edit(script.Fault));
    const int line = LineOf(script.Fault.second);
    ASSERT_GT(line, 1);
    TSynEdit* editor = objects->SynEdit;
    const long end = editor->positionFromLineIndex(line - 1, editor->text(line - 1).size() - 1);
    const QPoint at(int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, end)),
                    int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, end)) +
                        editor->textHeight(line - 1) / 2);
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickAt(editor->viewport(), at));
    int caretLine = 0;
    int caretIndex = 0;
    editor->getCursorPosition(&caretLine, &caretIndex);
    ASSERT_EQ(caretLine + 1, line);
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickButtonOf(objects->TBXToolbarObjects, objects->CompileAct));
    EXPECT_NE(Log().find("Compilation of " + script.Program + "..."), AnsiString::npos);
    EXPECT_EQ(Log().find("Compile ok"), AnsiString::npos) << Log();
    EXPECT_EQ(editor->ErrorLine(), line) << Log();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(T_ChildObjectsOnDisplayTest, ParametersShowTheirDirectionsAndTheResultInBold)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    if (GetParam() == TTestServer::PostgreSQL)
        Exec("SET search_path TO public");
    const bool inputOutput = GetParam() != TTestServer::Firebird;
    ASSERT_NO_FATAL_FAILURE(ClickRow(ListedAs(script.Kinds)));
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Execute"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    Params().clearSelection();
    Params().setCurrentIndex({});
    ASSERT_NO_FATAL_FAILURE(ExpectParamLook("a", pdInput, false));
    if (inputOutput) {
        ASSERT_NO_FATAL_FAILURE(ExpectParamLook("b", pdInputOutput, false));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectParamLook("c", pdOutput, false));

    // A function's result; Firebird's list holds procedures only, whose outputs are plain.
    ASSERT_NO_FATAL_FAILURE(ClickRow(script.Adder));
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Execute"));
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_NO_FATAL_FAILURE(TypeParam("a", "2"));
    ASSERT_NO_FATAL_FAILURE(TypeParam("b", "3"));
    ASSERT_NO_FATAL_FAILURE(ChooseForSelected("&Execute"));
    Params().clearSelection();
    Params().setCurrentIndex({});
    if (GetParam() == TTestServer::Firebird) {
        ASSERT_NO_FATAL_FAILURE(ExpectParamLook("s", pdOutput, false));
    } else {
        ASSERT_NO_FATAL_FAILURE(ExpectParamLook("result", pdResult, true));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectParamLook("a", pdInput, false));
    EXPECT_EQ(ShownOutputs(), QStringList{"5"});
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(T_ChildObjectsOnDisplayTest, TheSortButtonsPictureFollowsTheOrder)
{
    Exec(script.FirstTrigger);
    ASSERT_NO_FATAL_FAILURE(Show());
    objects->actRefreshObjects->trigger();
    QWidget* sort = ScreenClick::ButtonOf(objects->TBXToolbarShowHide, objects->actSortObject);
    ASSERT_TRUE(sort);
    const QIcon byName = T_dlgGlobals::Instance().PngImageList.Icon(10);
    const QIcon byKind = T_dlgGlobals::Instance().PngImageList.Icon(9);
    const QSize size = static_cast<QToolButton*>(sort)->iconSize();
    // The button as it shows with the pointer elsewhere.
    const auto shown = [&] {
        QTest::mouseMove(window->windowHandle(), QPoint(2, window->height() - 2));
        return sort->grab().toImage();
    };
    // Of these servers' lists only Firebird's follows the order asked for; the others have one
    // of their own: the programs, then the triggers.
    const bool ordered = GetParam() == TTestServer::Firebird;
    const auto firstIsTrigger = [this] { return List().GetCells(0, 0) == N("a_trigger"); };
    EXPECT_TRUE(PaintedPicture::Shows(shown(), byName, size));
    EXPECT_FALSE(PaintedPicture::Shows(shown(), byKind, size));
    EXPECT_EQ(firstIsTrigger(), ordered);

    ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(sort));
    EXPECT_TRUE(PaintedPicture::Shows(shown(), byKind, size));
    EXPECT_FALSE(PaintedPicture::Shows(shown(), byName, size));
    // By kind: the programs first, the triggers last.
    EXPECT_FALSE(firstIsTrigger());
    EXPECT_EQ(List().GetImage(List().GetRowCount() - 1), int(okTrigger));

    ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(sort));
    EXPECT_TRUE(PaintedPicture::Shows(shown(), byName, size));
    EXPECT_FALSE(PaintedPicture::Shows(shown(), byKind, size));
    EXPECT_EQ(firstIsTrigger(), ordered);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Text in the editor is the user's work whatever it belongs to: typed into the empty editor
// after Refresh objects, or an object's source edited and then met by Refresh objects, a
// show/hide button, the sort button or Drop. Each step that would replace or clear the text asks
// the change question first: Cancel keeps the text and leaves the list as it was, No lets the step
// go on.
TEST_P(T_ChildObjectsOnDisplayTest, EditsAreAskedAboutBeforeAnyStepReplacesThem)
{
    ASSERT_NO_FATAL_FAILURE(Show());
    const auto click = [this](QWidget* bar, QAction* action) {
        return [this, bar, action] { ScreenClick::ClickButtonOf(bar, action); };
    };
    const auto refresh = click(objects->TBXToolbarObjects, objects->actRefreshObjects);
    const auto typeText = [this] {
        objects->SynEdit->setFocus();
        QTest::keyClicks(objects->SynEdit, "typed by hand");
    };
    const auto editProgram = [this] {
        ClickRow(script.Program);
        Edit(script.Change);
    };
    const struct {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> step;
        // What the step did when it went on.
        std::function<bool()> done;
        // The questions asked when it went on: the change question, and Drop's own (answered
        // Yes).
        std::size_t questions = 1;
    } cases[] = {
        {"a program clicked after Refresh objects", typeText, [this] { ClickRow(script.Program); },
         [this] { return objects->CurrentName == script.Program; }},
        {"Refresh objects after an edit", editProgram, refresh,
         [this] { return objects->CurrentName.empty() && Text().isEmpty(); }},
        {"a show/hide button after an edit", editProgram,
         click(objects->TBXToolbarShowHide, objects->actShowTriggers),
         [this] { return !objects->actShowTriggers->isChecked() && RowOf(script.Trigger) < 0; }},
        {"the sort button after an edit", editProgram,
         click(objects->TBXToolbarShowHide, objects->actSortObject),
         [this] { return objects->actSortObject->data().toInt() == 0; }},
        // Last: it drops the program.
        {"Drop after an edit", editProgram, click(objects->TBXToolbarObjects, objects->DropAct),
         [this] { return RowOf(script.Program) < 0 && Text().isEmpty(); }, 2},
    };
    for (const auto& c : cases)
        for (const IUserPrompt::TChoice answer :
             {IUserPrompt::TChoice::Cancel, IUserPrompt::TChoice::No}) {
            SCOPED_TRACE(std::string(c.what) +
                         (answer == IUserPrompt::TChoice::No ? ", No" : ", Cancel"));
            // A fresh list, shown as at the start, the text a case kept given up.
            objects->actShowTriggers->setChecked(true);
            objects->actSortObject->setData(1);
            prompt->Choices = {IUserPrompt::TChoice::No};
            ASSERT_NO_FATAL_FAILURE(refresh());
            ASSERT_FALSE(objects->SynEdit->isModified());
            ASSERT_NO_FATAL_FAILURE(c.setUp());
            ASSERT_TRUE(objects->SynEdit->isModified());
            const QString typed = Text();
            const AnsiString current = objects->CurrentName;
            const std::vector<AnsiString> listed = Names();
            prompt->Asked.clear();
            prompt->Choices = {answer};
            prompt->Answers = {true};
            ASSERT_NO_FATAL_FAILURE(c.step());
            QTest::qWait(0);
            ASSERT_EQ(prompt->Asked.size(), answer == IUserPrompt::TChoice::No ? c.questions : 1);
            EXPECT_EQ(prompt->Asked[0].Text, TObjectsRules::ChangeQuestion);
            if (answer == IUserPrompt::TChoice::No) {
                EXPECT_TRUE(c.done());
                EXPECT_FALSE(objects->SynEdit->isModified());
                continue;
            }
            EXPECT_FALSE(c.done());
            EXPECT_EQ(Text(), typed) << "the text stays";
            EXPECT_TRUE(objects->SynEdit->isModified());
            EXPECT_EQ(objects->CurrentName, current);
            EXPECT_EQ(Names(), listed) << "the list stays as it was";
        }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildObjectsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
INSTANTIATE_TEST_SUITE_P(Servers, T_ChildObjectsRowsOnDisplayTest,
                         ::testing::Values(TTestServer::MariaDB), ServerName);

} // namespace
