/*
 * Tests of the SQL editor window's formatting commands. Each test opens the window through the
 * fixture and places text with PutText, whose second argument is the caret line counted from 1.
 * Alt+F lays out only the block around the caret, using the formatter options stored in the
 * configuration. The VB and PHP items of the format menu turn the selection into string literals
 * of that language, and that mode then stays in use for actFormat. Ctrl+Shift+A selects the block
 * around the caret.
 */
#include <QMenu>

#include "SQLEditorWindowFixture.h"
#include "editor/FormatOutputMode.h"

namespace
{

class SQLEditorFormatTest : public SQLEditorWindowFixture
{
  protected:
    // Finds a format-mode menu item by its text, which includes the mnemonic ampersand as in
    // "&VB"; it returns nullptr when no item has that caption.
    QAction* FormatItem(const QString& caption) const
    {
        for (QAction* item : window->FormatModeItems)
            if (item->text() == caption)
                return item;
        return nullptr;
    }
};

} // namespace

TEST_F(SQLEditorFormatTest, AltFLaysOutTheBlockAroundTheCaretWithTheSavedOptions)
{
    // This is written before OpenWindow so the window reads it; with AfterComma set, each column
    // lands on its own line after its comma.
    TConfig::Instance()
        ->OpenSection("Environment\\Editor\\Formater")
        ->WriteBool("AfterComma", true);
    OpenWindow();
    PutText("select 1;\n\nselect a, b from t\n\nselect 2", 3);
    QApplication::processEvents();
    QTest::keyClick(window->Editor, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(window->Editor->text().toStdString(),
              "select 1;\n\nSELECT\n    a,\n    b\nFROM t\n\nselect 2");
    // The read passes a default of true, so getting false back shows the run stored the key
    // itself.
    EXPECT_FALSE(
        TConfig::Instance()->OpenSection("Environment\\Editor\\Formater")->ReadBool("UseTab", true))
        << "the missing settings are written with their defaults";
}

TEST_F(SQLEditorFormatTest, ChoosingALanguageTurnsTheSelectionIntoLiteralsAndStaysChosen)
{
    OpenWindow();
    PutText("select \"A\"\nfrom t", 1);
    window->Editor->selectAll();
    FormatItem("&VB")->trigger();
    // Each line becomes its own assignment, the second appended with " & " and a leading blank,
    // and the double quotes inside the text are doubled.
    EXPECT_EQ(window->Editor->text().toStdString(),
              "SQL = \"select \"\"A\"\"\"\nSQL = SQL & \" from t\"\n");
    EXPECT_EQ(window->FormatMode, std::uint8_t(FormatOutputMode::VB));
    EXPECT_TRUE(FormatItem("&VB")->isChecked());

    PutText("select '$x'", 1);
    window->Editor->selectAll();
    FormatItem("&PHP")->trigger();
    window->Editor->selectAll();
    // PHP escapes the single quotes with backslashes and leaves the $ as written.
    EXPECT_EQ(window->Editor->text().toStdString(), "$SQL  = 'select \\'$x\\'';\n");
    PutText("select 1", 1);
    window->Editor->selectAll();
    window->actFormat->trigger();
    EXPECT_EQ(window->Editor->text().toStdString(), "$SQL  = 'select 1';\n") << "the mode is kept";
}

TEST_F(SQLEditorFormatTest, SelectBlockSelectsTheWholeBlockAroundTheCaret)
{
    OpenWindow();
    // Each case holds the text, the caret line counted from 1 and the expected selection. The
    // second case shows that a ";" ends a block without a blank line, and the last shows that an
    // empty line selects nothing.
    const struct {
        const char* text;
        int caretLine;
        const char* selected;
    } cases[] = {
        {"select 1;\n\nselect a,\n  b from t\n\nselect 2", 4, "select a,\n  b from t"},
        {"select 1;\nselect 2;\nselect 3", 2, "select 2;"},
        {"select \"é\" from t\nwhere x = 'ü'", 1, "select \"é\" from t\nwhere x = 'ü'"},
        {"select 1\n\n", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PutText(c.text, c.caretLine);
        QApplication::processEvents();
        QTest::keyClick(window->Editor, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(window->Editor->selectedText().toStdString(), c.selected);
    }
}

TEST_F(SQLEditorFormatTest, FormatLeavesTheCaretAtTheStartOfTheBlocksLastLine)
{
    OpenWindow();
    PutText("select a, b from t\n\nselect 2", 1);
    QApplication::processEvents();
    QTest::keyClick(window->Editor, Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(window->Editor->text().toStdString(), "SELECT\n    a, b\nFROM t\n\nselect 2");
    int line = -1;
    int index = -1;
    window->Editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(window->Editor->hasSelectedText());
    EXPECT_EQ(window->BlockStart, 1);
    EXPECT_EQ(window->BlockEnd, 3);

    // An empty block and no selection: nothing changes.
    PutText("select 1\n\n\nselect 2", 2);
    QApplication::processEvents();
    QTest::keyClick(window->Editor, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(window->Editor->text().toStdString(), "select 1\n\n\nselect 2");
}
