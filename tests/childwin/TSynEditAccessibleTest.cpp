/*
 * Checks the SQL editor's accessible text reader by converting between the editor's byte positions
 * and Qt's UTF-16 offsets, with and without the line index, on several sample texts. For each
 * sample, TSynEditAccessible::OffsetOf and PositionOf must round-trip every character start
 * against the UTF-16 length of the decoded prefix. The accessible interface must then report the
 * full text, its length and the caret. A second test reads lines and words around offsets, moves
 * the caret, selects and replaces text, all through UTF-16 offsets.
 */
#include "childwin/TSynEditAccessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>

#include "childwin/TSynEdit.h"

// What assistive technology reads of the SQL editor: places counted in UTF-16 characters as Qt
// counts them, with the editor's index of line starts and without it, on every line end.
namespace
{

// The samples mix \r\n, lone \r and \n line ends, an empty text and a text with no line end, so
// each way a line can end or be missing is met.
const char* const Texts[] = {
    "select 'caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80' x;\r\n\xD0\x96\xD0\x96\rend\n",
    "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\n\n\r\n-- \xC3\xBC\xC3\xBC\r",
    "",
    "one line without an end",
};

// The bool parameter is passed to KeepIndex, so each test runs once with the editor's index of
// line starts and once counting without it.
class TSynEditAccessibleTest : public ::testing::TestWithParam<bool>
{
};

} // namespace

TEST_P(TSynEditAccessibleTest, PlacesAreCountedAsQtCountsThem)
{
    for (const char* sample : Texts) {
        TSynEdit editor;
        const QByteArray bytes(sample);
        editor.setText(QString::fromUtf8(bytes));
        TSynEditAccessible::KeepIndex(&editor, GetParam());
        const QString text = QString::fromUtf8(bytes);
        // The bound includes bytes.size(), so the end of the text, after the last line end, is
        // checked as well.
        for (int position = 0; position <= bytes.size(); ++position) {
            // Only the first byte of a character is a place.
            if (position < bytes.size() &&
                (static_cast<unsigned char>(bytes[position]) & 0xC0) == 0x80)
                continue;
            // Qt's own decoding of the byte prefix gives the expected offset that both conversions
            // must agree with.
            const int offset = int(QString::fromUtf8(bytes.left(position)).size());
            EXPECT_EQ(TSynEditAccessible::OffsetOf(&editor, position), offset)
                << sample << position;
            EXPECT_EQ(TSynEditAccessible::PositionOf(&editor, offset), position)
                << sample << offset;
        }
        // A reader of another class would mean the editor's factory was not used, and the later
        // checks would test Qt's default instead.
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&editor);
        ASSERT_NE(dynamic_cast<TSynEditAccessible*>(reader), nullptr) << "the editor's own reader";
        QAccessibleTextInterface* textReader = reader->textInterface();
        ASSERT_NE(textReader, nullptr);
        EXPECT_EQ(textReader->characterCount(), text.size()) << sample;
        EXPECT_EQ(textReader->text(0, textReader->characterCount()), text) << sample;
        // The caret is placed by byte position, yet cursorPosition must answer in UTF-16 units.
        editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, long(bytes.size()));
        EXPECT_EQ(textReader->cursorPosition(), text.size()) << sample;
    }
}

TEST_P(TSynEditAccessibleTest, ALineAndAWordAreReadAroundAnOffset)
{
    TSynEdit editor;
    editor.setText(QString::fromUtf8("select 1;\r\n-- \xF0\x9F\x98\x80 gr\xC3\xBC\xC3\x9F"
                                     "e\nend"));
    TSynEditAccessible::KeepIndex(&editor, GetParam());
    QAccessibleTextInterface* reader =
        QAccessible::queryAccessibleInterface(&editor)->textInterface();
    // Starting at -1 makes a call that leaves the bounds unset fail the checks below.
    int start = -1, end = -1;
    // The line containing offset 14 starts after the 11 units of "select 1;\r\n" and keeps its own
    // \n.
    EXPECT_EQ(reader->textAtOffset(14, QAccessible::LineBoundary, &start, &end),
              QString::fromUtf8("-- \xF0\x9F\x98\x80 gr\xC3\xBC\xC3\x9F"
                                "e\n"));
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 23);
    EXPECT_EQ(reader->textAtOffset(18, QAccessible::WordBoundary, &start, &end),
              QString::fromUtf8("gr\xC3\xBC\xC3\x9F"
                                "e"));
    EXPECT_EQ(reader->textBeforeOffset(14, QAccessible::LineBoundary, &start, &end),
              QString("select 1;\r\n"));
    EXPECT_EQ(reader->textAfterOffset(14, QAccessible::LineBoundary, &start, &end), QString("end"));
    EXPECT_EQ(start, 23);
    EXPECT_EQ(end, 26);
    reader->setCursorPosition(23);
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 0);
    reader->setSelection(0, 0, 6);
    EXPECT_EQ(editor.selectedText(), "select");
    // replaceText also takes UTF-16 offsets; replacing 0..6 swaps out exactly "select".
    static_cast<QAccessibleEditableTextInterface*>(
        QAccessible::queryAccessibleInterface(&editor)->interface_cast(
            QAccessible::EditableTextInterface))
        ->replaceText(0, 6, QString::fromUtf8("w\xC3\xA4hle"));
    EXPECT_EQ(editor.text().left(8), QString::fromUtf8("w\xC3\xA4hle 1;"));
}

// The name generator labels the two runs Indexed and Counted in test output.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheLineIndex, TSynEditAccessibleTest,
                         ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Indexed" : "Counted");
                         });
