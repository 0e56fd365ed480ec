// Copy in the SQL editor's results grid as a user does it on PostgreSQL: cells selected with
// the mouse and Ctrl+C, the window's Copy command, and a cell opened to copy part of its value.
// Offscreen and on a real X server, whose clipboard is the one other programs paste from.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTableView>

#include "SQLEditorWindowFixture.h"
#include "support/TestServers.h"

namespace
{

// Runs a three-row query holding a TAB inside a value, quotes, a NULL beside an empty text, and a
// long text. The clipboard is then set to "before" so that a copy which writes nothing can be told
// apart from one that does.
class ResultsGridCopyOnDisplayTest : public SQLEditorWindowFixture
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        // Runs after the base SetUp, which prepares the window fixture.
        QDB_NEED(params, TestServers::PostgreSQL());
        ConnectPostgreSQL(params);
        OpenWindow();
        // Awkward values: a TAB, quotes, a NULL beside an empty text, a long text.
        PutText("select * from (values (1, 'a\tb', null::text, 'some long value'),"
                " (2, 'it''s \"q\"', '', 'second row'), (3, 'c', 'x', 'third')) "
                "as t(\"id\", \"odd \"\"name\"\"\", n, long)",
                1);
        PressExecute();
        QApplication::processEvents();
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(Grid()->model()->rowCount(), 3);
        QApplication::clipboard()->setText("before");
    }

    QTableView* Grid() const { return window->findChild<QTableView*>("DBGrid"); }

    // The centre of a cell's rectangle in the viewport, where clicks aim.
    QPoint CellCentre(int row, int column) const
    {
        return Grid()->visualRect(Grid()->model()->index(row, column)).center();
    }

    void Click(int row, int column, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, keys, CellCentre(row, column));
    }

    static QString Clipboard() { return QApplication::clipboard()->text(); }
};

} // namespace

// Each case ends with Ctrl+C on the grid. Cells are joined by TAB and rows by CR LF.
TEST_F(ResultsGridCopyOnDisplayTest, CtrlCCopiesTheSelectedCellsAsABlock)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> clicks; // the first a plain click, then Ctrl clicks
        bool shiftToLast;                        // the last click with Shift instead
        const char* copied;
    } cases[] = {
        {"one cell", {{1, 1}}, false, "it's \"q\""},
        {"a NULL cell", {{0, 2}}, false, ""},
        {"a range", {{0, 0}, {1, 1}}, true, "1\ta\tb\r\n2\tit's \"q\""},
        {"cells apart keep their places", {{0, 0}, {2, 3}}, false, "1\t\r\n\tthird"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting the clipboard for each case keeps one case's copy from satisfying the next.
        QApplication::clipboard()->setText("before");
        for (std::size_t i = 0; i < c.clicks.size(); ++i) {
            const bool last = i + 1 == c.clicks.size();
            // The first click is plain and replaces any earlier selection, so the cases do not
            // mix.
            const Qt::KeyboardModifiers keys = i == 0                  ? Qt::NoModifier
                                               : last && c.shiftToLast ? Qt::ShiftModifier
                                                                       : Qt::ControlModifier;
            Click(c.clicks[i].first, c.clicks[i].second, keys);
        }
        QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(Clipboard(), c.copied);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResultsGridCopyOnDisplayTest, TheWindowsCopyCommandCopiesTheGridsCellsWhenTheGridHasFocus)
{
    Click(2, 1);
    // Shift extends the selection to row 2, columns 1 and 2, which hold "c" and "x".
    Click(2, 2, Qt::ShiftModifier);
    ASSERT_TRUE(Grid()->hasFocus());
    window->actEditCopy->trigger();
    EXPECT_EQ(Clipboard(), "c\tx");

    window->Editor->setFocus();
    // Selects the first six characters of the statement, which are "select".
    window->Editor->setSelection(0, 0, 0, 6);
    window->actEditCopy->trigger();
    EXPECT_EQ(Clipboard(), "select") << "the editor copies its own selection";
}

TEST_F(ResultsGridCopyOnDisplayTest, AnOpenCellCopiesOnlyThePartSelectedInIt)
{
    Click(0, 3);
    // A double click opens the cell in a read-only line editor.
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 3));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "the cell opens in an editor";
    EXPECT_EQ(editor->text(), "some long value");
    EXPECT_TRUE(editor->isReadOnly());

    // Characters 5 to 8 of "some long value" are "long".
    editor->setSelection(5, 4);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "long");

    QApplication::clipboard()->setText("before");
    // With nothing selected in the cell, neither Ctrl+C nor the window's Copy writes the
    // clipboard.
    editor->deselect();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "before") << "nothing selected in the cell copies nothing";
    window->actEditCopy->trigger();
    EXPECT_EQ(Clipboard(), "before");

    // The editor is read-only, so typing and Return leave the model's value as it was.
    QTest::keyClicks(editor, "typed");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Grid()->model()->index(0, 3).data().toString(), "some long value")
        << "an open cell changes nothing";
    EXPECT_TRUE(errors.empty());
}
