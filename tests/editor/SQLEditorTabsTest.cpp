// The SQL editor window's tabs and their files, and what the editor shows about a run, on a
// window of its own settings and program folder.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>

#include "SQLEditorWindowFixture.h"
#include "core/access/TManagedConnection.h"
#include "core/text/TextRoutines.h"
#include "support/RegisterConnection.h"
#include "support/TScriptedConnection.h"

namespace
{

// Checks that the file exists before loading it, so a file that was never written compares as
// "<missing>" and the failed check shows that plainly.
AnsiString FileText(const AnsiString& path)
{
    return QFile::exists(QString::fromStdString(path)) ? LoadFileText(path) : "<missing>";
}

} // namespace

using SQLEditorTabsTest = SQLEditorWindowFixture;

// The first start opens one tab named "temp", kept as files/temp.sql in the user folder. Tabs
// added later are saved when the window closes, and the same tabs and the current tab come back
// when it opens again.
TEST_F(SQLEditorTabsTest, FirstStartGivesTheTempTabAndTabsSurviveARestart)
{
    OpenWindow();
    const AnsiString files = TPreferences::Instance()->UserFolder + "files/";
    ASSERT_EQ(window->TabCount(), 1);
    EXPECT_EQ(window->TabSet->tabText(0), "temp");
    EXPECT_EQ(window->TabFile(0).Path, files + "temp.sql");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(files)));
    // The user folder's "files/" must exist, but the program folder must not be created at all.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(TPreferences::Instance()->ProgramFolder)))
        << "the program's own folder, read-only when installed, gets nothing";

    Type("select 1");
    prompt->Files = {files + "second.sql"};
    window->actFileNew->trigger();
    ASSERT_EQ(window->TabCount(), 2);
    Type("select 2");
    // This path differs from tab 0's file, but its base name "temp" is the same, so the clash is
    // on the tab name and not on the full path.
    prompt->Files = {files + "elsewhere/temp.sql"};
    window->actFileOpen->trigger();
    ASSERT_EQ(errors.size(), 1u) << "a name already open is refused";
    EXPECT_EQ(errors[0],
              "There is a file with the given name already opened.\nPlease type a different one.");
    EXPECT_EQ(window->TabCount(), 2);

    prompt->Files = {files + "third.sql"};
    window->actFileNew->trigger();
    Type("select 3");
    // The tabs are temp(0), second(1) and third(2), and New leaves the caret on 2. Alt+2 moves
    // forward and wraps to 0. Alt+1 moves back, so from 0 it wraps to 2, and a second Alt+1 lands
    // on 1.
    QTest::keyClick(window->Editor, Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(window->CurrentTab(), 0) << "Alt+2 on the last tab goes to the first";
    QTest::keyClick(window->Editor, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(window->CurrentTab(), 2) << "Alt+1 on the first goes to the last";
    QTest::keyClick(window->Editor, Qt::Key_1, Qt::AltModifier);
    // Tab 1 is left current before closing, so the reopen below can show that the saved index is
    // restored.
    ASSERT_EQ(window->CurrentTab(), 1);
    CloseWindow();

    // All three files hold the text typed into their tabs, including "temp", which was never saved
    // by hand.
    EXPECT_EQ(FileText(files + "temp.sql"), "select 1");
    EXPECT_EQ(FileText(files + "second.sql"), "select 2") << "every tab is saved on close";
    EXPECT_EQ(FileText(files + "third.sql"), "select 3");

    OpenWindow();
    ASSERT_EQ(window->TabCount(), 3);
    EXPECT_EQ(window->TabSet->tabText(1), "second");
    EXPECT_EQ(window->CurrentTab(), 1) << "the saved tab index";
    EXPECT_EQ(window->Editor->text(), "select 2");

    // Closing tab 0 moves "second" down to index 0. The file manager also drops temp's entry,
    // which leaves two.
    window->SelectTab(0);
    window->actFileClose->trigger();
    ASSERT_EQ(window->TabCount(), 2);
    EXPECT_EQ(window->TabSet->tabText(0), "second");
    EXPECT_EQ(window->CurrentTab(), 0);
    EXPECT_EQ(TFileManager::Instance()->Count(), 2);
    EXPECT_EQ(TFileManager::Instance()->GetFileEntry(0).Name, "second");

    // The rename prompt takes its answer from this scripted list.
    prompt->Names = {"renamed"};
    window->actFileRename->trigger();
    EXPECT_EQ(window->TabSet->tabText(0), "renamed");
    EXPECT_EQ(window->TabFile(0).Path, files + "renamed.sql");
    // A rename points the tab at a new path but leaves the old file on disk; second.sql was
    // written when the window closed above.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(files + "second.sql")));
}

// Closing a tab with unsaved typed text writes that text to the tab's file before the tab goes
// away.
TEST_F(SQLEditorTabsTest, ClosingATabKeepsItsTypedText)
{
    OpenWindow();
    const AnsiString files = TPreferences::Instance()->UserFolder + "files/";
    prompt->Files = {files + "draft.sql"};
    window->actFileNew->trigger();
    Type("select 'not lost'");
    window->actFileClose->trigger();
    EXPECT_EQ(FileText(files + "draft.sql"), "select 'not lost'");
}

// After "hello  WORLD-wide" is typed (17 characters), the caret sits in column 18, so the status
// panels are 1-based. Panel 4 shows the insert/overwrite mode.
TEST_F(SQLEditorTabsTest, EditorCommandsAndCaretStatus)
{
    OpenWindow();
    Type("hello  WORLD-wide");
    EXPECT_EQ(Panel(1), "X: 18");
    EXPECT_EQ(Panel(2), "Y: 1");
    EXPECT_EQ(Panel(4), "Insert");
    window->Editor->selectAll();
    // Capitalize raises the first letter of each word and lowers the rest; "-wide" stays lower
    // case, so a hyphen does not start a new word. The selection is kept, so Ctrl+U then
    // upper-cases the same range.
    window->actCaseCapitalize->trigger();
    EXPECT_EQ(window->Editor->text(), "Hello  World-wide");
    EXPECT_TRUE(window->Editor->hasSelectedText()) << "the same range is selected again";
    QTest::keyClick(window->Editor, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(window->Editor->text(), "HELLO  WORLD-WIDE");

    window->Editor->setCursorPosition(0, 2);
    // Ctrl+K toggles a "--" line comment at the start of the caret's line, whatever the caret's
    // column. Ctrl+Shift+K needs a selection to add a block comment.
    QTest::keyClick(window->Editor, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(window->Editor->text(), "--HELLO  WORLD-WIDE");
    QTest::keyClick(window->Editor, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(window->Editor->text(), "HELLO  WORLD-WIDE");
    QTest::keyClick(window->Editor, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->Editor->text(), "HELLO  WORLD-WIDE") << "no selection, no block comment";

    window->Editor->setText("a\nb\nc\n");
    window->Editor->selectAll();
    // Each selected line gets its own "--". The empty line after the last newline is left alone.
    QTest::keyClick(window->Editor, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(window->Editor->text(), "--a\n--b\n--c\n");

    window->Editor->setText("x");
    window->Editor->setCursorPosition(0, 1);
    // The clipboard holds a backslash followed by "n". Pasting turns it into a space and a real
    // line break, and the converted text is written back to the clipboard as well.
    QApplication::clipboard()->setText("select 1\\nfrom dual");
    QTest::keyClick(window->Editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->Editor->text(), "xselect 1 \nfrom dual");
    EXPECT_EQ(QApplication::clipboard()->text(), "select 1 \nfrom dual");

    window->Editor->setText("abc");
    window->Editor->setCursorPosition(0, 1);
    // Ctrl+D removes the caret's whole line; on a one-line text the editor ends up empty.
    QTest::keyClick(window->Editor, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(window->Editor->text(), "") << "Ctrl+D deletes the line";
}

// The gutter band beside the caret's statement follows the lines as they come and go: marked
// on the statement's lines alone, its top and bottom lines drawn apart from those between.
TEST_F(SQLEditorTabsTest, TheBandFollowsTheStatementAsLinesComeAndGo)
{
    OpenWindow();
    TSynEdit* editor = window->Editor;
    // BlockStart and BlockEnd are 1-based, while markersAtLine takes a 0-based index, hence line -
    // 1. A band of one or two lines has no middle line, so only bands of three or more get the
    // top, middle and bottom marker checks.
    const auto expectBand = [&](int start, int end, const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(window->BlockStart, start);
        EXPECT_EQ(window->BlockEnd, end);
        for (int line = 1; line <= editor->lines(); ++line)
            EXPECT_EQ(editor->markersAtLine(line - 1) != 0, line >= start && line <= end)
                << "line " << line;
        if (end - start < 2)
            return;
        const unsigned top = editor->markersAtLine(start - 1);
        const unsigned middle = editor->markersAtLine(start);
        const unsigned bottom = editor->markersAtLine(end - 1);
        EXPECT_NE(top, middle);
        EXPECT_NE(bottom, middle);
        EXPECT_NE(top, bottom);
        for (int line = start + 1; line < end; ++line)
            EXPECT_EQ(editor->markersAtLine(line - 1), middle) << "line " << line;
    };
    Type("select a\n  from t\n where a = 1\n\nselect 2\n  from u");
    expectBand(5, 6, "typed");
    editor->setCursorPosition(1, 0);
    QTest::keyClick(editor, Qt::Key_Down);
    expectBand(1, 3, "caret up in the first statement");
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "   and b = 2");
    expectBand(1, 4, "a line added inside");
    editor->setCursorPosition(0, 0);
    QTest::keyClick(editor, Qt::Key_Return);
    expectBand(2, 5, "a blank line added above");
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    expectBand(2, 3, "two lines deleted");
    // Undo brings one deleted line back. The caret then steps down and back to its line before the
    // band is checked.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Up);
    expectBand(2, 4, "one deletion undone");
    editor->setCursorPosition(5, 0);
    QTest::keyClick(editor, Qt::Key_Home);
    expectBand(6, 7, "the last statement");
}

// Painting the error line is also checked on a real display.
using SQLEditorErrorLineOnDisplayTest = SQLEditorWindowFixture;

TEST_F(SQLEditorErrorLineOnDisplayTest, OracleErrorPositionMovesTheCaretAndPaintsTheLine)
{
    auto scripted = std::make_unique<TScriptedConnection>();
    TScriptedConnection* driver = scripted.get();
    // The driver is registered before the window opens, so the window runs its statements against
    // it.
    RegisterConnection(std::move(scripted), {ctype::Oracle, stype::Oracle, "orcl", "scott", ""});
    driver->OnContaining("bad").Fails("ORA-00904: invalid identifier", "", 2, 5);
    OpenWindow();

    QString text;
    for (int line = 1; line <= 9; ++line)
        text += "select " + QString::number(line) + " from dual;\n";
    text += "-- lead\nselect a\n  from bad\n";
    window->Editor->setText(text);
    window->Editor->setCursorPosition(11, 0);
    PressExecute();
    ASSERT_EQ(errors.size(), 1u);
    // The shown message gets a trailing period added to the driver's text.
    EXPECT_EQ(errors[0], "ORA-00904: invalid identifier.");
    EXPECT_EQ(window->BlockStart, 10);
    int line = 0;
    int index = 0;
    window->Editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line + 1, 12) << "line 2 of the statement, after the stripped comment line";
    EXPECT_EQ(index + 1, 5);
    EXPECT_EQ(window->ErrorLine(), 12);
    EXPECT_EQ(window->Editor->ErrorLine(), 12);

    window->Editor->update();
    // This polls until the error line has been painted or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ErrorLinePainted(); }));
    // Any editor command, even a caret move, sets the error line back to 0 in both the window and
    // the editor.
    QTest::keyClick(window->Editor, Qt::Key_Right);
    EXPECT_EQ(window->ErrorLine(), 0) << "the next editor command clears the line";
    EXPECT_EQ(window->Editor->ErrorLine(), 0);
}

// A tooltip lists its command's shortcuts in brackets, while a command without one has plain text.
// The PngBitBtn1 button shares Execute's tooltip.
TEST_F(SQLEditorTabsTest, ToolTipsNameTheKeysOfTheirCommands)
{
    OpenWindow();
    const struct {
        QAction* Action;
        const char* ToolTip;
    } cases[] = {
        {window->actExecute, "Executes a given query (Ctrl+E, F5)"},
        {window->actUndo, "Undo (Ctrl+Z)"},
        {window->actFileNew, "New file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Action->toolTip(), c.ToolTip);
    auto* button = window->findChild<QPushButton*>("PngBitBtn1");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), "Executes a given query (Ctrl+E, F5)");
}

// Two SQL editor windows at once: each keeps its own files, whichever closes first.
class SQLEditorTwoWindowsTest : public SQLEditorWindowFixture,
                                public ::testing::WithParamInterface<bool>
{
  protected:
    // The second window shares the fixture's status bar and prompt. Processing events lets it
    // finish showing before the test uses it.
    T_ChildSQL* OpenSecondWindow()
    {
        second = T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBar, prompt);
        second->show();
        QApplication::processEvents();
        return second;
    }

    void CloseSecondWindow()
    {
        // The events are processed so the close, and the saving of tabs, is done before the files
        // are read. The pointer is then cleared.
        second->close();
        QApplication::processEvents();
        second = nullptr;
    }

    T_ChildSQL* second = nullptr;
};

TEST_P(SQLEditorTwoWindowsTest, EachFileHoldsItsOwnTabsText)
{
    // The parameter decides which window closes first; both orders must leave each file with its
    // own window's text.
    const bool firstClosesFirst = GetParam();
    OpenWindow();
    T_ChildSQL* first = window;
    first->Editor->setText("select 'first'");
    OpenSecondWindow();
    ASSERT_EQ(second->TabCount(), 1);
    EXPECT_NE(second->TabFile(0).Path, first->TabFile(0).Path)
        << "the second window does not take the first window's file";
    second->Editor->setText("select 'second'");
    const AnsiString firstPath = first->TabFile(0).Path;
    const AnsiString secondPath = second->TabFile(0).Path;

    // Opening a file that the other window already has as a tab is refused with one error, so no
    // file is held by two tabs.
    prompt->Files = {firstPath};
    second->actFileOpen->trigger();
    EXPECT_EQ(second->TabCount(), 1) << "a file the other window holds gets no second tab";
    ASSERT_EQ(errors.size(), 1u);

    if (firstClosesFirst) {
        CloseWindow();
        CloseSecondWindow();
    } else {
        CloseSecondWindow();
        CloseWindow();
    }
    EXPECT_EQ(FileText(firstPath), "select 'first'");
    EXPECT_EQ(FileText(secondPath), "select 'second'");

    // After both windows have closed, a single new window opens both files as its tabs.
    OpenWindow();
    EXPECT_EQ(window->TabCount(), 2) << "one window alone reopens both files";
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, SQLEditorTwoWindowsTest, ::testing::Bool());

// "temp" is still held by tab 0, so renaming tab 1 to it is refused, and tab 1 keeps both its name
// and its path.
TEST_F(SQLEditorTabsTest, RenamingToAnotherTabsNameIsRefused)
{
    OpenWindow();
    const AnsiString files = TPreferences::Instance()->UserFolder + "files/";
    window->Editor->setText("select 'temp'");
    prompt->Files = {files + "other.sql"};
    window->actFileNew->trigger();
    window->Editor->setText("select 'other'");

    prompt->Names = {"temp"};
    window->actFileRename->trigger();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "There is a file with the given name already opened.\nPlease type a different one.");
    EXPECT_EQ(window->TabSet->tabText(1), "other");
    EXPECT_EQ(window->TabFile(1).Path, files + "other.sql");

    prompt->Names = {"other"};
    // Renaming a tab to the name it already has raises no error.
    window->actFileRename->trigger();
    EXPECT_EQ(errors.size(), 1u) << "keeping its own name is no clash";

    CloseWindow();
    EXPECT_EQ(FileText(files + "temp.sql"), "select 'temp'");
    EXPECT_EQ(FileText(files + "other.sql"), "select 'other'");
}

// Renaming a tab to the name of a file no tab holds asks before its next save replaces that
// file; a name with a path in it is refused, so a tab's file never leaves its folder.
TEST_F(SQLEditorTabsTest, RenamingOntoAnExistingFileAsksAndANameWithAPathIsRefused)
{
    // keep.sql is written before the window opens, so it exists on disk but no tab holds it.
    const AnsiString files = TPreferences::Instance()->UserFolder + "files/";
    QDir().mkpath(QString::fromStdString(files));
    QFile keep(QString::fromStdString(files + "keep.sql"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("select 'kept'");
    keep.close();
    OpenWindow();
    Type("select 'temp'");

    // Two folders up is the test's own folder: a name that got out would land there; four up
    // is further out still.
    const std::vector<AnsiString> escapes{"../../escaped", "../../../../escaped"};
    // Each rename takes the next name from this list: first the two escapes, then "keep". The
    // single No answer is used only by the replace question.
    prompt->Names = {escapes.begin(), escapes.end()};
    prompt->Names.push_back("keep");
    prompt->Answers = {false};
    for (const AnsiString& escape : escapes) {
        window->actFileRename->trigger();
        ASSERT_FALSE(errors.empty()) << escape;
        EXPECT_EQ(errors.back(), "The name \"" + escape +
                                     "\" holds a \"/\": a tab is renamed within its folder, so "
                                     "its name cannot hold one.");
    }
    ASSERT_EQ(errors.size(), 2u);
    window->actFileRename->trigger();
    // Only the rename to "keep" asks a question; the refused names never reach it.
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text,
              "The file \"" + files + "keep.sql\" already exists.\nDo you want to replace it?");
    EXPECT_EQ(window->TabSet->tabText(0), "temp") << "answered No: the tab keeps its name";
    EXPECT_EQ(window->TabFile(0).Path, files + "temp.sql");
    // After the No, a save writes the tab's text to temp.sql and leaves keep.sql as it was.
    PressShortcut(Qt::Key_S);
    EXPECT_EQ(FileText(files + "keep.sql"), "select 'kept'");
    EXPECT_EQ(FileText(files + "temp.sql"), "select 'temp'");

    prompt->Names = {"keep"};
    // With Yes the tab takes the name "keep", and its next save replaces the old contents of
    // keep.sql.
    prompt->Answers = {true};
    window->actFileRename->trigger();
    EXPECT_EQ(window->TabSet->tabText(0), "keep");
    Type(" -- renamed");
    PressShortcut(Qt::Key_S);
    EXPECT_EQ(FileText(files + "keep.sql"), "select 'temp' -- renamed");
    CloseWindow();
    // Neither the rename that was answered Yes nor the close adds an error. The refused names must
    // not have created a file anywhere outside the folder.
    EXPECT_EQ(errors.size(), 2u);
    for (const AnsiString& escape : escapes)
        EXPECT_FALSE(
            QFile::exists(QDir::cleanPath(QString::fromStdString(files + escape) + ".sql")))
            << escape;
}
