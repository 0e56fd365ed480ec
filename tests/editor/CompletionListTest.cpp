// The editor's completion lists as a user meets them: the shortcut, the trigger character
// with its delay, narrowing while typing, completing, and the items drawn from their codes.
#include <QImage>
#include <QPainter>

#include "SQLEditorWindowFixture.h"
#include "childwin/TCompletionPopup.h"
#include "childwin/TCompletionProposal.h"

namespace
{

// Each test opens the window before calling Tables, which puts three tables into the first list as
// its only items.
class CompletionListTest : public SQLEditorWindowFixture
{
  protected:
    TCompletionProposal* Tables()
    {
        TCompletionProposal* list = window->SynCompletionProposal1;
        list->InsertList = {"ORDERS", "ORDER_LINES", "CUSTOMERS"};
        // The third item carries \color{clRed}, which ItemsAreDrawnFromTheirCodes looks for as red
        // pixels.
        list->ItemList = {"\\image{0}\\column{}ORDERS", "\\image{1}\\column{}ORDER_LINES",
                          "\\image{2}\\column{}\\color{clRed}CUSTOMERS"};
        // The lists the window restores whenever no table's columns are wanted.
        window->InsertListCopy = list->InsertList;
        window->ItemListCopy = list->ItemList;
        return list;
    }
};

} // namespace

TEST_F(CompletionListTest, ShortcutNarrowsAndCompletes)
{
    OpenWindow();
    TCompletionProposal* list = Tables();
    Type("select * from or");
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->IsOpen());
    // "or" matches ORDERS and ORDER_LINES but not CUSTOMERS. After "der_" only ORDER_LINES
    // remains, and Return inserts it in the list's case.
    EXPECT_EQ(list->Popup()->Count(), 2);
    QTest::keyClicks(window->Editor, "der_");
    QApplication::processEvents();
    EXPECT_EQ(list->Popup()->Count(), 1) << "the list narrows as the user types";
    QTest::keyClick(window->Editor, Qt::Key_Return);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(window->Editor->text(), "select * from ORDER_LINES");

    QTest::keyClicks(window->Editor, " c");
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->IsOpen());
    // "c" matches only CUSTOMERS. Since no item was picked, the parenthesis closes the list and
    // leaves "c" as typed.
    QTest::keyClick(window->Editor, Qt::Key_ParenLeft, Qt::NoModifier, 10);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(window->Editor->text(), "select * from ORDER_LINES c(")
        << "an end-of-token character on an item the user did not pick leaves the word as typed";

    QTest::keyClick(window->Editor, Qt::Key_Backspace);
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->IsOpen());
    // Down marks CUSTOMERS as picked, so the parenthesis now replaces "c" with the name before it
    // is typed.
    QTest::keyClick(window->Editor, Qt::Key_Down);
    QTest::keyClick(window->Editor, Qt::Key_ParenLeft, Qt::NoModifier, 10);
    EXPECT_EQ(window->Editor->text(), "select * from ORDER_LINES CUSTOMERS(")
        << "once the user picked an item, an end-of-token character completes and is typed";
}

TEST_F(CompletionListTest, TriggerCharacterOpensAfterTheDelayUnlessSwitchedOff)
{
    // A 30 ms delay, checked through TimerInterval before anything is typed.
    TConfig::Instance()
        ->OpenSection("Environment\\Editor")
        ->WriteInteger("CompletionTimeInterval", 30);
    OpenWindow();
    TCompletionProposal* list = Tables();
    EXPECT_EQ(list->TimerInterval(), 30);
    // No name before the ".": the saved objects (a name would ask for its table's columns).
    Type("select .");
    EXPECT_FALSE(list->IsOpen()) << "not before the delay";
    // The delay's timer comes late on a loaded machine: wait for the list, not a set time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->IsOpen(); }, 10000));
    EXPECT_EQ(list->Popup()->Count(), 3);
    QTest::keyClick(window->Editor, Qt::Key_Escape);
    EXPECT_FALSE(list->IsOpen());
    CloseWindow();

    // With the proposal switched off, the trigger character no longer opens the list, while the
    // shortcut still does.
    TConfig::Instance()->OpenSection("Environment\\Editor")->WriteBool("CompletionProposal", false);
    OpenWindow();
    list = Tables();
    window->Editor->setText("");
    Type("select .");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->DelayRunning(); }));
    EXPECT_FALSE(list->IsOpen()) << "\".\" opens nothing";
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(list->IsOpen()) << "Ctrl+Space still does";
}

TEST_F(CompletionListTest, ItemsAreDrawnFromTheirCodes)
{
    OpenWindow();
    TCompletionProposal* list = Tables();
    Type("select ");
    QTest::keyClick(window->Editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(list->IsOpen());
    TCompletionPopup* popup = list->Popup();
    QApplication::processEvents();
    QImage picture(popup->viewport()->size(), QImage::Format_ARGB32);
    // The image is filled with white before rendering, so unpainted areas cannot pass for red.
    picture.fill(Qt::white);
    popup->viewport()->render(&picture);
    bool red = false;
    for (int y = 0; y < picture.height() && !red; ++y)
        for (int x = 40; x < picture.width() && !red; ++x) { // right of the pictures
            const QColor c = picture.pixelColor(x, y);
            // Red above 180 with green and blue below 80 counts as the red of clRed.
            red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red) << "\\color{clRed} paints the name red";
    ASSERT_EQ(popup->Count(), 3);
    // DisplayText returns the item's raw codes, not the drawn text.
    EXPECT_EQ(popup->DisplayText(2), "\\image{2}\\column{}\\color{clRed}CUSTOMERS");
}
