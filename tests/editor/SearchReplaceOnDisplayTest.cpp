/*
 * Drives the editor window's find and replace actions as a user would, answering each modal dialog
 * from a queue of steps. A timer polls every 10 ms for the active modal widget and hands each new
 * one to the next queued step. Steps therefore have to be queued with Then, Dialog or Confirm
 * before the action that opens the dialogs is triggered. Dialog records what the search or replace
 * dialog first proposed, then fills it and clicks a button. Confirm records each confirm prompt's
 * title and clicks. TearDown fails when queued steps were never used.
 */
#include <deque>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "SQLEditorWindowFixture.h"
#include "childwin/T_ConfirmReplaceDialog.h"
#include "childwin/T_TextReplaceDialog.h"
#include "support/ScreenClick.h"
#include "support/UserInput.h"

namespace
{

// Find and replace as a user works them: the dialogs answered by clicks while they are up.
class SearchReplaceOnDisplay : public SQLEditorWindowFixture
{
  protected:
    // Search texts, histories and the regex flag are cleared, so the proposals and history checked
    // in each test start empty.
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        TPreferences* preferences = TPreferences::Instance();
        preferences->SearchText.clear();
        preferences->ReplaceText.clear();
        preferences->SearchHistory.clear();
        preferences->ReplaceHistory.clear();
        preferences->RegularExpression = false;
        // Each modal dialog that comes up gets the next step.
        connect = QObject::connect(&poll, &QTimer::timeout, [this] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Dialogs made one after another may share an address: each is marked.
            if (!dialog || dialog->property("answered").toBool() || steps.empty())
                return;
            // The dialog is marked before its step runs, so no later tick answers it again while
            // it is still up.
            dialog->setProperty("answered", true);
            // The step is copied out and popped before it is called, so a step whose click opens a
            // further dialog finds the queue already advanced.
            auto step = steps.front();
            steps.pop_front();
            step(dialog);
        });
        poll.start(10);
    }

    void TearDown() override
    {
        poll.stop();
        // Steps left over mean fewer dialogs came up than the test queued.
        EXPECT_TRUE(steps.empty()) << steps.size() << " dialogs did not come up";
        SQLEditorWindowFixture::TearDown();
    }

    void Then(std::function<void(QWidget*)> step) { steps.push_back(std::move(step)); }

    // The search or replace dialog: typed texts and ticks, then a button.
    void Dialog(const QString& search, const QString& replace, const char* button,
                std::function<void(QWidget*)> also = {})
    {
        // The proposed text and regex tick are read before anything is typed. A null QString
        // leaves that field as the dialog proposed it. The arguments are captured by copy because
        // the step runs after Dialog returns.
        Then([=, this](QWidget* dialog) {
            shownSearch = dialog->findChild<QComboBox*>("cbSearchText")->currentText();
            shownRegex = dialog->findChild<QCheckBox*>("cbRegularExpression")->isChecked();
            if (!search.isNull())
                dialog->findChild<QComboBox*>("cbSearchText")->setEditText(search);
            if (!replace.isNull())
                dialog->findChild<QComboBox*>("cbReplaceText")->setEditText(replace);
            if (also)
                also(dialog);
            UserInput::MouseClick(dialog->findChild<QPushButton*>(button));
        });
    }

    void Confirm(const char* button)
    {
        Then([=, this](QWidget* dialog) {
            // The titles are collected so a test can count the prompts that came up.
            confirmations << dialog->windowTitle();
            UserInput::MouseClick(dialog->findChild<QPushButton*>(button));
        });
    }

    static void Tick(QWidget* dialog, const char* box, bool on)
    {
        dialog->findChild<QCheckBox*>(box)->setChecked(on);
    }

    QString Text() const { return window->Editor->text(); }

    // Back in the window after a dialog, as a click there would bring the user.
    void PressF3()
    {
        QApplication::setActiveWindow(window);
        window->Editor->setFocus();
        QTest::keyClick(window->Editor, Qt::Key_F3);
    }

    QTimer poll;
    QMetaObject::Connection connect;
    std::deque<std::function<void(QWidget*)>> steps;
    QString shownSearch;
    // This starts true, so a check that the regex box is unticked fails if no dialog ran.
    bool shownRegex = true;
    QStringList confirmations;
};

} // namespace

TEST_F(SearchReplaceOnDisplay, FindProposesTheSelectionOrTheLastTextAndSelectsTheMatch)
{
    OpenWindow();
    PutText("select a\nfrom t\nselect a\nfrom t\n", 1);
    window->Editor->setSelection(0, 7, 1, 4);
    Dialog(QString(), QString(), "btnOK");
    window->actFind->trigger();
    EXPECT_EQ(shownSearch, "a\nfrom");

    PutText("one two\n\ntwo one", 2);
    Dialog("two", QString(), "btnOK");
    window->actFind->trigger();
    EXPECT_EQ(shownSearch, "a\nfrom") << "a blank line proposes the last text";
    EXPECT_EQ(window->Editor->selectedText(), "two");
    int line = 0, index = 0;
    window->Editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2) << "searched from the caret";

    window->Editor->setCursorPosition(1, 0);
    Dialog(QString(), QString(), "btnCancel");
    window->actFind->trigger();
    EXPECT_EQ(shownSearch, "two");
    // The history lists the newest entry first, each entry ending in CR LF, and keeps the
    // multi-line entry whole.
    EXPECT_EQ(TPreferences::Instance()->SearchHistory, "two\r\na\nfrom\r\n");
}

TEST_F(SearchReplaceOnDisplay, ReplaceAsksForEachMatchAndYesToAllAndCancelWork)
{
    OpenWindow();
    PutText("x x x x x", 1);
    // With "search from cursor" unticked, all five x are candidates. Replace, Skip and Cancel
    // leave only the first one changed, after three prompts.
    Dialog("x", "y", "btnOK", [](QWidget* d) { Tick(d, "cbSearchFromCursor", false); });
    Confirm("btnReplace");
    Confirm("btnSkip");
    Confirm("btnCancel");
    window->actReplace->trigger();
    EXPECT_EQ(Text(), "y x x x x");
    EXPECT_EQ(confirmations.size(), 3);

    PutText("x x x x x", 1);
    Dialog("x", "y", "btnOK", [](QWidget* d) { Tick(d, "cbSearchFromCursor", false); });
    Confirm("btnReplace");
    Confirm("btnReplaceAll");
    window->actReplace->trigger();
    EXPECT_EQ(Text(), "y y y y y");

    PutText("x x", 1);
    // No Confirm steps are queued, so the replacement has to finish without any prompt coming up.
    Dialog("x", "x", "btnOK");
    window->actReplace->trigger();
    EXPECT_EQ(Text(), "x x") << "equal texts skip every match without asking";
}

TEST_F(SearchReplaceOnDisplay, ReplaceAllKeepsTheCaretAndEndsOnEmptyMatches)
{
    OpenWindow();
    PutText("ab\ncd\nef", 2);
    window->Editor->setCursorPosition(1, 1);
    // x* matches the empty string at every position, including both ends of each line. Replace All
    // therefore puts a dash between every pair of characters and must stop at the end of each line
    // instead of repeating the empty match.
    Dialog("x*", "-", "btnAll", [](QWidget* d) {
        Tick(d, "cbRegularExpression", true);
        Tick(d, "cbSearchFromCursor", false);
    });
    window->actReplace->trigger();
    EXPECT_EQ(Text(), "-a-b-\n-c-d-\n-e-f-");
    int line = 0, index = 0;
    window->Editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(index, 1);

    Dialog(QString(), QString(), "btnCancel");
    window->actReplace->trigger();
    EXPECT_FALSE(shownRegex) << "the regular-expression box starts unticked";
    // The tick from the previous dialog is kept in the preferences, even though the next dialog
    // opens unticked.
    EXPECT_TRUE(TPreferences::Instance()->RegularExpression);
}

// "Search from caret" ticked: Replace All leaves the text before the caret (after it, searching
// backwards) as it was.
TEST_F(SearchReplaceOnDisplay, ReplaceAllFromTheCaretLeavesTheOtherSideAlone)
{
    OpenWindow();
    const struct {
        bool Backward;
        const char* Replaced;
    } cases[] = {{false, "a x;\nb x;\nc y;\nd y;"}, {true, "a y;\nb y;\nc x;\nd x;"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Backward ? "backward" : "forward");
        PutText("a x;\nb x;\nc x;\nd x;", 3);
        // c is captured by reference. This is valid because the step runs inside trigger below,
        // while c is alive. Typing replaces the selected field text. The from-caret box is clicked
        // only when unticked, so it always ends ticked.
        Then([&](QWidget* dialog) {
            auto* search = dialog->findChild<QComboBox*>("cbSearchText");
            search->lineEdit()->selectAll();
            QTest::keyClicks(search, "x");
            auto* replacement = dialog->findChild<QComboBox*>("cbReplaceText");
            replacement->lineEdit()->selectAll();
            QTest::keyClicks(replacement, "y");
            auto* fromCaret = dialog->findChild<QCheckBox*>("cbSearchFromCursor");
            if (!fromCaret->isChecked())
                ScreenClick::ClickBox(fromCaret);
            EXPECT_TRUE(fromCaret->isChecked());
            ScreenClick::ClickBox(
                dialog->findChild<QRadioButton*>(c.Backward ? "rbBackward" : "rbForward"));
            ScreenClick::Click(dialog->findChild<QPushButton*>("btnAll"));
        });
        window->actReplace->trigger();
        EXPECT_EQ(Text().toStdString(), c.Replaced);
        int line = 0, index = 0;
        window->Editor->getCursorPosition(&line, &index);
        EXPECT_EQ(line, 2) << "the caret stays";
        EXPECT_EQ(index, 0);
    }
}

TEST_F(SearchReplaceOnDisplay, FindNextGoesOnAfterTheCaretAndBeyondTheSelection)
{
    OpenWindow();
    PutText("ab ab ab ab", 1);
    window->Editor->setSelection(0, 0, 0, 5);
    Dialog("ab", QString(), "btnOK", [](QWidget* d) { Tick(d, "cbSearchFromCursor", false); });
    window->actFind->trigger();
    // Finding with a selection stores InSelectionOnly as true. Searching past the selection stores
    // it as false again.
    EXPECT_TRUE(TConfig::Instance()
                    ->OpenSection("Environment\\Search")
                    ->ReadBool("InSelectionOnly", false));
    int line = 0, index = 0;
    // getSelection writes both ends into the same variables, so index ends as the selection's end
    // column. That is 2 for the match at columns 0 to 2. After two F3 presses it is 8, for the
    // match at 6 to 8, which lies outside the original selection of columns 0 to 5.
    window->Editor->getSelection(&line, &index, &line, &index);
    EXPECT_EQ(index, 2) << "the first match inside the selection";
    PressF3();
    PressF3();
    window->Editor->getSelection(&line, &index, &line, &index);
    EXPECT_EQ(index, 8) << "past the selection";
    EXPECT_FALSE(
        TConfig::Instance()->OpenSection("Environment\\Search")->ReadBool("InSelectionOnly", true));

    // A second window continues the same search after its own caret, with the same engine.
    TPreferences::Instance()->SearchText = "a.";
    TPreferences::Instance()->RegularExpression = true;
    // The first window is kept so it can be closed at the end, since window points at the second
    // one after OpenWindow.
    T_ChildSQL* first = window;
    window = nullptr;
    OpenWindow();
    PutText("aX aY aZ", 1);
    window->Editor->setCursorPosition(0, 3);
    // From column 3, the regex a. skips aX and finds aY. F3 uses the preferences set above without
    // any dialog opening.
    PressF3();
    EXPECT_EQ(window->Editor->selectedText(), "aY");
    first->close();
}

TEST_F(SearchReplaceOnDisplay, TheDialogsEnableTheirButtonsAndKeepTheHistories)
{
    // The replace dialog is built on its own, with no editor window. Each history is a list of
    // entries ending in CR LF.
    T_TextReplaceDialog dialog(nullptr);
    dialog.SetSearch({"", "b\r\na\r\n"});
    dialog.SetReplacement({"", "r\r\n"});
    dialog.show();
    auto* ok = dialog.findChild<QPushButton*>("btnOK");
    auto* all = dialog.findChild<QPushButton*>("btnAll");
    EXPECT_EQ(dialog.windowTitle(), "Replace Text");
    // Both buttons stay disabled while the search text is empty.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(all->isEnabled());
    UserInput::KeyClicks(dialog.findChild<QComboBox*>("cbSearchText"), "a");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(all->isEnabled());
    dialog.SetReplacement({"s", "r\r\n"});
    UserInput::MouseClick(all);
    EXPECT_EQ(dialog.result(), T_TextSearchDialog::ResultAll);
    // Using "a" moves it to the front of the history without a duplicate entry. The new "s" goes
    // before "r".
    EXPECT_EQ(dialog.Search().History, "a\r\nb\r\n");
    EXPECT_EQ(dialog.Replacement().History, "s\r\nr\r\n");

    const QRect editor(100, 100, 400, 300);
    const QSize box(300, 100);
    // By the expected points, the box goes 4 pixels under the match line when it fits (139).
    // Otherwise it goes 4 pixels above the line's top (350 - 100 - 4 = 246), shifted left so its
    // right edge stays at 500. A box wider than the editor is centred on it (50).
    EXPECT_EQ(T_ConfirmReplaceDialog::PlaceFor(box, editor, 150, 120, 135), QPoint(150, 139));
    EXPECT_EQ(T_ConfirmReplaceDialog::PlaceFor(box, editor, 350, 350, 365), QPoint(200, 246));
    EXPECT_EQ(T_ConfirmReplaceDialog::PlaceFor(QSize(500, 80), editor, 150, 120, 135),
              QPoint(50, 139));
}
