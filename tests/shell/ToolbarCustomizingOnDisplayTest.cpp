// Toolbar customising driven as a user would: the main window's Customize for its side bar,
// the dialog's pages and its lists of buttons dragged by mouse, and what it stores coming back
// at the next start.

#include <cmath>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "MainFormFixture.h"
#include "core/access/Connect.h"
#include "shell/TThemes.h"
#include "shell/TToolbarEditNewForm.h"
#include "shell/TToolbarLayout.h"
#include "support/ScreenClick.h"
#include "support/TestServers.h"

namespace
{
// Configuration section the dialogs are given as their storage key. The tests read and write its
// "Theme" value, and the per-bar subsections "<bar>\Options" and "<bar>\Buttons" below it.
constexpr const char* Toolbars = "Environment\\Toolbars";

// Each test calls Start before it touches form. Restart drops the window and starts again, so that
// what a dialog stored can be checked as a later run would read it.
class ToolbarCustomizingOnDisplayTest : public MainFormFixture
{
  protected:
    // Everything reset here is application-wide and outlives the form, so a test that changed it
    // would otherwise hand its state to the next one. The base TearDown runs last, after the
    // program-wide values are back.
    void TearDown() override
    {
        // A tooltip raised by ShowsTooltip stays on screen until hidden.
        QToolTip::hideText();
        // A theme changes the QApplication palette, which is not owned by the window and so
        // survives its destruction.
        TThemes::Apply("Default");
        // The font size and tooltips are the program's for its run; each test starts as a
        // program does.
        TToolbarLayout::SetFontSizeID(TToolbarLayout::Small);
        TToolbarLayout::SetTooltipsShown(true);
        MainFormFixture::TearDown();
    }
    // The window is destroyed before the configuration is closed, so the configuration goes only
    // once nothing of the old window uses it. The font size is reset to Small as a new process
    // would have it. Start then builds the window from what was stored.
    void Restart()
    {
        form.reset();
        TConfig::Instance()->Close();
        TToolbarLayout::SetFontSizeID(TToolbarLayout::Small);
        Start();
    }
    // Looked up by object name among the form's descendants; nullptr when no child has that name.
    QToolBar* Bar(const char* name) const { return form->findChild<QToolBar*>(name); }
    // The button a bar shows for the action with the caption.
    QToolButton* ButtonFor(const char* bar, const QString& caption) const
    {
        // Compares the action's text with its access-key marker, so callers pass "&SQL", not
        // "SQL". The button is looked up afresh on each call, which matters after an Apply that
        // lays the bars out with new buttons. A pointer kept from before that would no longer be
        // the shown button.
        for (QAction* action : Bar(bar)->actions())
            if (action->text() == caption)
                return qobject_cast<QToolButton*>(Bar(bar)->widgetForAction(action));
        // Non-fatal, so the test goes on with nullptr as the result.
        ADD_FAILURE() << "no button " << caption.toStdString() << " on " << bar;
        return nullptr;
    }
    // A button's font size in percent of the desktop's.
    static long FontPercent(const QToolButton* button)
    {
        // Ratio of point sizes, rounded to a whole percent. Example: with a 9 pt desktop button
        // font, a 7.38 pt button gives 100 × 7.38 / 9 = 82, the value the small size is expected
        // to give; about 10.6 pt gives 118.
        return std::lround(100 * button->font().pointSizeF() /
                           QApplication::font("QToolButton").pointSizeF());
    }
    // Whether a button shows its caption, as laid out: tall and wide enough for its text under
    // its picture, or wide enough for its picture and text side by side.
    static int TextWidth(const QToolButton* button)
    {
        // Every '&' is removed before measuring, so an access-key marker adds no width: "&Tables"
        // is measured as "Tables".
        return button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
    }
    // Text under the picture needs room for the icon plus one line of text in height. Example: a
    // 32 px icon and a 14 px font line need a button at least 46 px tall, and at least as wide as
    // the text.
    static bool ShowsTextUnder(const QToolButton* button)
    {
        return button->height() >= button->iconSize().height() + button->fontMetrics().height() &&
               button->width() >= TextWidth(button);
    }
    // Text beside the picture needs the icon width plus the text width. Spacing and margins are
    // not counted, so this is a lower bound on the width a caption needs.
    static bool ShowsTextBeside(const QToolButton* button)
    {
        return button->width() >= button->iconSize().width() + TextWidth(button);
    }
    // A tooltip asked for over the button, as the window system asks after the mouse rests.
    static bool ShowsTooltip(QToolButton* button)
    {
        // An earlier visible tooltip with the same text would otherwise pass the check without
        // this help event having shown anything.
        QToolTip::hideText();
        const QPoint at = button->rect().center();
        // The event is sent directly rather than waiting for the hover delay, so the answer comes
        // at once. True only when a tooltip is up and shows exactly this button's own tooltip
        // text.
        QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &help);
        return QToolTip::isVisible() && QToolTip::text() == button->toolTip();
    }
    // The mean lightness of a widget as the screen shows it.
    static int ShownLightness(QWidget* widget)
    {
        // grabWindow takes coordinates relative to the window it is given, hence the widget's
        // offset within its top-level window. The image is what the screen shows, so it covers
        // palette and style drawing both.
        const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
        const QImage shown = widget->screen()
                                 ->grabWindow(widget->window()->winId(), origin.x(), origin.y(),
                                              widget->width(), widget->height())
                                 .toImage();
        // Each pixel adds its HSL lightness, 0 to 255. The sum is a 64-bit integer so that a large
        // area cannot overflow it.
        long long sum = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                sum += shown.pixelColor(x, y).lightness();
        // At least one pixel, so an empty grab gives 0 instead of a division by zero. Example: a
        // 100×20 strip all at lightness 240 sums to 480000 / 2000 = 240. The tests read above 150
        // as light and below 100 as dark.
        const long long pixels = std::max(1LL, (long long)shown.width() * shown.height());
        return int(sum / pixels);
    }
    // The window must be exposed before it is activated. The assertions return only from this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test.
    static void WaitActive(QWidget* window)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The main window as large as the test display, the side bar shown, every bar's buttons
    // in its row.
    void ShowMainForm()
    {
        // A fixed size keeps button sizes and layouts comparable between tests and runs.
        form->resize(1280, 800);
        form->show();
        ASSERT_NO_FATAL_FAILURE(WaitActive(form.get()));
        // Triggered only while the bar is hidden, so a bar already shown is left as it is.
        if (Bar("SideBar")->isHidden())
            form->findChild<QAction*>("actViewSideBar")->trigger();
    }
    // The dialog for a bar as the main window's key binds it, shown and active.
    template <class Dialog> std::unique_ptr<Dialog> Open(const char* bar)
    {
        // The dialog is shown modeless here, so the test keeps control while it is open. It is
        // destroyed when the returned pointer goes out of scope.
        auto dialog = std::make_unique<Dialog>(form.get(), Toolbars, Bar(bar));
        dialog->show();
        // Fatal gtest assertions need a function returning void, so the wait runs in a lambda. A
        // failure ends only the lambda, and the dialog is still returned.
        [&] { ASSERT_NO_FATAL_FAILURE(WaitActive(dialog.get())); }();
        return dialog;
    }
    template <class Widget> static Widget* Find(QWidget* dialog, const char* name)
    {
        // Searches all descendants by object name. The check is non-fatal, so a missing widget
        // yields nullptr to the caller.
        auto* found = dialog->findChild<Widget*>(name);
        EXPECT_TRUE(found) << "no " << name;
        return found;
    }
    static void Click(QWidget* dialog, const char* button)
    {
        ScreenClick::Click(Find<QPushButton>(dialog, button));
    }
    static void Page(QWidget* dialog, const char* page)
    {
        // Clicks the tab of the named page widget inside the dialog's "PageControl".
        ScreenClick::ClickTab(Find<QTabWidget>(dialog, "PageControl"), Find<QWidget>(dialog, page));
    }
    // A list's entries as shown.
    static QStringList Shown(const QListWidget* list)
    {
        // Rows in shown order, with the text as the list displays it.
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown << list->item(row)->text();
        return shown;
    }
    // Exactly one match is required, so a caption appearing twice is reported. value(0) gives
    // nullptr when nothing matches.
    static QListWidgetItem* EntryOf(QListWidget* list, const QString& shown)
    {
        const QList<QListWidgetItem*> found = list->findItems(shown, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << shown.toStdString();
        return found.value(0);
    }
    // Drags an entry of one list onto an entry of the other (or the same) list, or below the
    // last entry when onto is empty.
    static void DragEntry(QListWidget* from, const QString& entry, QListWidget* to,
                          const QString& onto = {})
    {
        QListWidgetItem* dragged = EntryOf(from, entry);
        ASSERT_TRUE(dragged);
        // The item is scrolled into view first, so its rectangle lies inside the viewport the drag
        // starts from.
        from->scrollToItem(dragged);
        // visualItemRect is in viewport coordinates, which is why both ends of the drag are given
        // as viewports.
        const QPoint at = from->visualItemRect(dragged).center();
        // Default drop point: the middle of the viewport's width, 4 px above its bottom. That lies
        // below the last entry whenever the list is shorter than its viewport.
        QPoint there(to->viewport()->width() / 2, to->viewport()->height() - 4);
        if (!onto.isEmpty()) {
            QListWidgetItem* target = EntryOf(to, onto);
            ASSERT_TRUE(target);
            to->scrollToItem(target);
            // The centre of the target entry; the tests expect the dragged entry to be put before
            // it.
            there = to->visualItemRect(target).center();
        }
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Drag(from->viewport(), at, to->viewport(), there));
    }
    static QStringList WithoutAccessKeys(QStringList captions)
    {
        // Each '&' and the character after it become that character alone: "&Connect" gives
        // "Connect", "E&xit" gives "Exit", "&&" gives "&". The list is taken by value, so the
        // caller's copy is untouched.
        return captions.replaceInStrings(QRegularExpression("&(.)"), "\\1");
    }
};
} // namespace

TEST_F(ToolbarCustomizingOnDisplayTest, CustomizeShowsTheSideBarsOptionsAndKeepsItsButtons)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    // Captions keep their access-key markers here. The list of the dialog shows them without,
    // hence WithoutAccessKeys below.
    const QStringList buttons = TToolbarLayout::ShownCaptions(Bar("SideBar"));
    // Layout settles after the window is shown, so the check waits for it. The side bar starts
    // with text under its pictures.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsTextUnder(ButtonFor("SideBar", "&SQL")); }));
    bool seen = false;
    TToolbarEditNewForm* dialog = nullptr;
    // The test relies on trigger returning only once the dialog has closed. The zero-delay timer
    // fires from inside the dialog's own event loop, which is when this lambda runs.
    const auto work = [&] {
        // The dialog may not yet be the active modal widget on the first tick, so the lookup is
        // polled.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            dialog = qobject_cast<TToolbarEditNewForm*>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        }));
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Customize Toolbar");
        auto* pages = Find<QTabWidget>(dialog, "PageControl");
        ASSERT_EQ(pages->count(), 3);
        EXPECT_EQ(pages->tabText(0), "Toolbars");
        EXPECT_EQ(pages->tabText(1), "Commands");
        EXPECT_EQ(pages->tabText(2), "Options");
        // For the side bar the Toolbars page is hidden and Commands is disabled, leaving Options
        // as the open page.
        EXPECT_FALSE(pages->isTabVisible(0));
        EXPECT_FALSE(pages->isTabEnabled(1));
        EXPECT_EQ(pages->currentWidget(), Find<QWidget>(dialog, "tabOptions"));
        // The disabled page does not open at a click.
        ScreenClick::ClickAt(pages->tabBar(), pages->tabBar()->tabRect(1).center());
        EXPECT_EQ(pages->currentWidget(), Find<QWidget>(dialog, "tabOptions"));
        // The side bar's own buttons, in bar order.
        EXPECT_EQ(Shown(Find<QListWidget>(dialog, "lstSelected")), WithoutAccessKeys(buttons));
        // Apply and both reset buttons wait until something has changed.
        for (const char* waiting : {"btnApply", "btnRestore", "Button4"})
            EXPECT_FALSE(Find<QPushButton>(dialog, waiting)->isEnabled()) << waiting;
        EXPECT_EQ(Find<QComboBox>(dialog, "ComboBox1")->currentText(), "Show text labels");
        EXPECT_TRUE(Find<QRadioButton>(dialog, "rbFontSmall")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(dialog, "CheckBox1")->isVisible());
        EXPECT_TRUE(Find<QRadioButton>(dialog, "rbThemeOfficeXP")->isChecked());

        // Choosing a new mode is a change, which enables Apply.
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::Choose(Find<QComboBox>(dialog, "ComboBox1"), "No text labels"));
        EXPECT_TRUE(Find<QPushButton>(dialog, "btnApply")->isEnabled());
        ASSERT_NO_FATAL_FAILURE(Click(dialog, "btnApply"));
        // The restyle lands through layout events, so the check is polled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ShowsTextUnder(ButtonFor("SideBar", "&SQL")); }));
        ASSERT_NO_FATAL_FAILURE(Click(dialog, "btnOK"));
    };
    // Any fatal assertion in work returns only from work, so the reject after it still runs and
    // trigger can return.
    QTimer::singleShot(0, [&] {
        work();
        // A failed step leaves no dialog waiting for a user.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    form->findChild<QAction*>("actViewCustomize")->trigger();
    // False when the polling timed out before the dialog was found, or the timer never ran.
    ASSERT_TRUE(seen) << "Customize showed no dialog";
    // The change of text mode leaves the buttons and their order alone.
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("SideBar")), buttons);
    EXPECT_EQ(ButtonFor("SideBar", "&SQL")->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // The side bar's choice comes back at the next start, its buttons as they were.
    Restart();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("SideBar")), buttons);
    EXPECT_EQ(ButtonFor("SideBar", "&SQL")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ShowsTextUnder(ButtonFor("SideBar", "&SQL")); }));
    // The default of -1 tells a missing entry apart from a stored one. The stored number must
    // equal the NoText mode.
    EXPECT_EQ(TConfig::Instance()
                  ->OpenSection("Environment\\Toolbars\\SideBar\\Options")
                  ->ReadInteger("Show Captions", -1),
              TToolbarLayout::NoText);
}

TEST_F(ToolbarCustomizingOnDisplayTest, PagesAndButtonsDraggedBetweenTheListsByMouse)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    const QStringList designed = TToolbarLayout::ShownCaptions(Bar("StandardToolBar"));
    // Layout as designed; the later expectations are traced from this order.
    ASSERT_EQ(designed,
              (QStringList{"&Connect", "&SQL", "&Tables", "&Objects", "&Indexes", "&Constraints"}));
    {
        // The block makes the dialog close and be destroyed before the bar is checked after OK.
        auto dialog = Open<TToolbarEditForm>("StandardToolBar");
        auto* pages = Find<QTabWidget>(dialog.get(), "PageControl");
        ASSERT_EQ(pages->count(), 3);
        EXPECT_EQ(pages->tabText(0), "Toolbars");
        EXPECT_EQ(pages->tabText(1), "Commands");
        EXPECT_EQ(pages->tabText(2), "Options");
        EXPECT_EQ(pages->currentWidget(), Find<QWidget>(dialog.get(), "tabOptions"));
        for (const char* waiting : {"btnApply", "btnRestore", "Button4"})
            EXPECT_FALSE(Find<QPushButton>(dialog.get(), waiting)->isEnabled()) << waiting;
        ASSERT_NO_FATAL_FAILURE(Page(dialog.get(), "tabToolbars"));
        EXPECT_EQ(Find<QLabel>(dialog.get(), "lblToolbars")->text(), "Toolbars:");
        EXPECT_TRUE(Find<QListWidget>(dialog.get(), "ToolbarCheckListBox")->isVisible());
        EXPECT_EQ(Find<QPushButton>(dialog.get(), "btnRestore")->text(), "Reset");

        ASSERT_NO_FATAL_FAILURE(Page(dialog.get(), "tabCommands"));
        auto* available = Find<QListWidget>(dialog.get(), "lstAvailable");
        auto* selected = Find<QListWidget>(dialog.get(), "lstSelected");
        // Every command is already on the bar, so only the separator is available.
        EXPECT_EQ(Shown(available), QStringList{"Separator"});
        EXPECT_EQ(Shown(selected), WithoutAccessKeys(designed));

        // A button dragged out of the bar's list, below the available ones.
        ASSERT_NO_FATAL_FAILURE(DragEntry(selected, "Objects", available));
        // Dropped below the last entry, so it goes to the end of the available list.
        EXPECT_EQ(Shown(available), (QStringList{"Separator", "Objects"}));
        EXPECT_EQ(Shown(selected),
                  (QStringList{"Connect", "SQL", "Tables", "Indexes", "Constraints"}));
        // The dropped entry becomes the current one.
        EXPECT_EQ(available->currentItem()->text(), "Objects");
        // The first change enables Apply and both reset buttons.
        for (const char* changed : {"btnApply", "btnRestore", "Button4"})
            EXPECT_TRUE(Find<QPushButton>(dialog.get(), changed)->isEnabled()) << changed;

        // Dropped onto an entry, it goes before it; the separator is copied, never taken.
        ASSERT_NO_FATAL_FAILURE(DragEntry(available, "Separator", selected, "SQL"));
        ASSERT_NO_FATAL_FAILURE(DragEntry(available, "Objects", selected, "Connect"));
        // Within the bar's list a drag puts in order.
        ASSERT_NO_FATAL_FAILURE(DragEntry(selected, "Constraints", selected, "Tables"));
        EXPECT_EQ(Shown(available), QStringList{"Separator"});
        EXPECT_EQ(Shown(selected), (QStringList{"Objects", "Connect", "Separator", "SQL",
                                                "Constraints", "Tables", "Indexes"}));
        // A separator dragged back leaves the bar; the available list keeps its one.
        ASSERT_NO_FATAL_FAILURE(DragEntry(selected, "Separator", available, "Separator"));
        EXPECT_EQ(Shown(available), QStringList{"Separator"});
        EXPECT_EQ(Shown(selected),
                  (QStringList{"Objects", "Connect", "SQL", "Constraints", "Tables", "Indexes"}));

        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnApply"));
        // The bar takes the new order at Apply; its captions keep their access keys.
        EXPECT_EQ(
            TToolbarLayout::ShownCaptions(Bar("StandardToolBar")),
            (QStringList{"&Objects", "&Connect", "&SQL", "&Constraints", "&Tables", "&Indexes"}));
        // Reset puts the lists and the bar back as they were at the opening.
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "Button4"));
        EXPECT_EQ(Shown(selected), WithoutAccessKeys(designed));
        EXPECT_EQ(Shown(available), QStringList{"Separator"});
        EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), designed);
        for (const char* waiting : {"btnApply", "btnRestore", "Button4"})
            EXPECT_FALSE(Find<QPushButton>(dialog.get(), waiting)->isEnabled()) << waiting;

        // From the opening order, Tables goes out and a separator goes before Indexes. That yields
        // Connect, SQL, Objects, Separator, Indexes, Constraints.
        ASSERT_NO_FATAL_FAILURE(DragEntry(selected, "Tables", available));
        ASSERT_NO_FATAL_FAILURE(DragEntry(available, "Separator", selected, "Indexes"));
        // OK takes the changes without a separate Apply.
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnOK"));
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    // The separator's caption carries no access key.
    const QStringList chosen{"&Connect",  "&SQL",     "&Objects",
                             "Separator", "&Indexes", "&Constraints"};
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), chosen);
    // The bar comes back from what OK stored.
    Restart();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), chosen);
}

TEST_F(ToolbarCustomizingOnDisplayTest, ArrowButtonsFollowTheListWithTheKeyboardAndMoveKeepsApply)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    auto dialog = Open<TToolbarEditForm>("TransactionToolBar");
    ASSERT_NO_FATAL_FAILURE(Page(dialog.get(), "tabCommands"));
    auto* available = Find<QListWidget>(dialog.get(), "lstAvailable");
    auto* selected = Find<QListWidget>(dialog.get(), "lstSelected");
    // btnInsert and btnRemove are the arrow buttons that the test name and the comments below call
    // "->" and "<-".
    auto* insert = Find<QPushButton>(dialog.get(), "btnInsert");
    auto* remove = Find<QPushButton>(dialog.get(), "btnRemove");
    EXPECT_EQ(insert->toolTip(), "Add button to toolbar");
    EXPECT_EQ(remove->toolTip(), "Remove button from toolbar");

    // Move Up and Move Down put in order, and leave Apply waiting.
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(
        selected, selected->indexFromItem(EntryOf(selected, "Rollback transaction"))));
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnMoveUp"));
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnMoveUp"));
    EXPECT_EQ(Shown(selected),
              (QStringList{"Rollback transaction", "Start transaction", "Commit transaction"}));
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnMoveDn"));
    EXPECT_EQ(Shown(selected),
              (QStringList{"Start transaction", "Rollback transaction", "Commit transaction"}));
    // The moved entry stays current, so further moves go on with it.
    EXPECT_EQ(selected->currentItem()->text(), "Rollback transaction");
    // Moving entries leaves Apply disabled.
    EXPECT_FALSE(Find<QPushButton>(dialog.get(), "btnApply")->isEnabled());

    // "<-" serves the list that has the keyboard, "->" the other one.
    EXPECT_TRUE(selected->hasFocus());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(insert->isEnabled());
    // The removed entry is appended to the available list, and focus moves there with it.
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(remove));
    EXPECT_EQ(Shown(available), (QStringList{"Separator", "Rollback transaction"}));
    EXPECT_TRUE(available->hasFocus());
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    // A click on no entry leaves nothing to add.
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickAt(available->viewport(), QPoint(available->viewport()->width() / 2,
                                                           available->viewport()->height() - 4)));
    EXPECT_FALSE(insert->isEnabled());
    // A double-click on an available entry puts it at the end of the bar's list and counts as a
    // change.
    ASSERT_NO_FATAL_FAILURE(ScreenClick::DoubleClickAt(
        available->viewport(),
        available->visualItemRect(EntryOf(available, "Rollback transaction")).center()));
    EXPECT_EQ(Shown(selected),
              (QStringList{"Start transaction", "Commit transaction", "Rollback transaction"}));
    EXPECT_TRUE(Find<QPushButton>(dialog.get(), "btnApply")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnCancel"));
    // The re-added entry ends last, which is also the opening order, so the bar reads Start,
    // Commit, Rollback after Cancel.
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("TransactionToolBar")),
              (QStringList{"Start transaction", "Commit transaction", "Rollback transaction"}));
}

TEST_F(ToolbarCustomizingOnDisplayTest, AButtonNoLongerKnownIsSkippedAndTheBarsVisibilityIsKept)
{
    // Stored before Start, as an earlier run would have left it: text mode 2, the bar hidden, and
    // a button list with a caption the program has no command for.
    TConfig::Instance()
        ->OpenSection("Environment\\Toolbars\\DBAToolBar\\Options")
        ->WriteInteger("Show Captions", 2);
    TConfig::Instance()
        ->OpenSection("Environment\\Toolbars\\DBAToolBar\\Options")
        ->WriteBool("Visible", false);
    const std::pair<const char*, const char*> stored[] = {
        {"Button00", "A button of an older version"}, {"Button01", "Separator"}};
    for (const auto& [name, caption] : stored)
        TConfig::Instance()
            ->OpenSection("Environment\\Toolbars\\DBAToolBar\\Buttons")
            ->WriteString(name, caption);
    Start();
    form->show();
    // The unknown caption is dropped and the stored separator kept, so the bar holds the separator
    // alone.
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("DBAToolBar")),
              QStringList{TToolbarLayout::Separator});
    EXPECT_TRUE(Bar("DBAToolBar")->isHidden());
    // Only the bar whose stored Visible is false is hidden.
    EXPECT_FALSE(Bar("StandardToolBar")->isHidden());
}

TEST_F(ToolbarCustomizingOnDisplayTest, AThemeClickedChangesThePaletteAndOkKeepsItForTheNextStart)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    // The default palette's window colour, to compare with after the restart.
    const QColor light = QApplication::palette().color(QPalette::Window);
    {
        auto dialog = Open<TToolbarEditNewForm>("SideBar");
        // SavedTheme holds the theme stored when the dialog opened.
        EXPECT_EQ(dialog->SavedTheme, "OfficeXP");
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickBox(Find<QRadioButton>(dialog.get(), "rbThemeXito")));
        // A click on a theme applies it at once, before any Apply or OK; Xito's window colour is
        // dark.
        EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnOK"));
    }
    // The palette is put back to Default, so the dark colour after Restart can come only from the
    // stored theme.
    TThemes::Apply("Default");
    Restart();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    // The restarted window read "Xito" as its theme.
    EXPECT_EQ(form->Theme, "Xito");
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
    EXPECT_NE(QApplication::palette().color(QPalette::Window), light);

    // Cancel puts back the theme stored when the dialog opened.
    auto dialog = Open<TToolbarEditNewForm>("SideBar");
    EXPECT_TRUE(Find<QRadioButton>(dialog.get(), "rbThemeXito")->isChecked());
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(Find<QRadioButton>(dialog.get(), "rbThemeRoma")));
    // The click shows Roma at once.
    EXPECT_EQ(TThemes::Current(), "Roma");
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnCancel"));
    // Cancel goes back to SavedTheme.
    EXPECT_EQ(TThemes::Current(), "Xito");
}

TEST_F(ToolbarCustomizingOnDisplayTest, AStoredThemeNotInTheListOpensOnDefault)
{
    // A theme name the dialog has no radio button for.
    TConfig::Instance()->OpenSection(Toolbars)->WriteString("Theme", "Luna");
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    auto dialog = Open<TToolbarEditNewForm>("SideBar");
    // SavedTheme keeps the stored name as it is, while the Default button is ticked.
    EXPECT_EQ(dialog->SavedTheme, "Luna");
    EXPECT_TRUE(Find<QRadioButton>(dialog.get(), "rbThemeDefault")->isChecked());
}

TEST_F(ToolbarCustomizingOnDisplayTest, ListsShowCaptionsWithoutAccessKeysAndEscUndoesLikeCancel)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    const QStringList designed = TToolbarLayout::ShownCaptions(Bar("StandardToolBar"));
    auto dialog = Open<TToolbarEditForm>("StandardToolBar");
    ASSERT_NO_FATAL_FAILURE(Page(dialog.get(), "tabCommands"));
    auto* selected = Find<QListWidget>(dialog.get(), "lstSelected");
    auto* available = Find<QListWidget>(dialog.get(), "lstAvailable");
    ASSERT_NO_FATAL_FAILURE(DragEntry(selected, "Connect", available));
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnApply"));
    // Connect was the first button, so the bar is the designed list without its first entry.
    ASSERT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), designed.mid(1));
    // A further change, made after the Apply and never applied itself.
    ASSERT_NO_FATAL_FAILURE(DragEntry(selected, "SQL", available));

    // Esc puts back the bar as stored, what was applied too.
    QTest::keyClick(selected, Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), designed);
}

TEST_F(ToolbarCustomizingOnDisplayTest, EscDuringADragUndoesAndGivesThePointerBack)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    const QStringList designed = TToolbarLayout::ShownCaptions(Bar("StandardToolBar"));
    auto dialog = Open<TToolbarEditForm>("StandardToolBar");
    ASSERT_NO_FATAL_FAILURE(Page(dialog.get(), "tabCommands"));
    auto* selected = Find<QListWidget>(dialog.get(), "lstSelected");
    QWindow* window = dialog->windowHandle();
    // The press must be in window coordinates, since the events go to the window handle; the
    // viewport point is mapped to the dialog.
    const QPoint at = selected->viewport()->mapTo(
        dialog.get(), selected->visualItemRect(EntryOf(selected, "Tables")).center());
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // The press alone does not start a drag; a 40 px move does.
    QTest::mouseMove(window, at + QPoint(-40, 0));
    // The override cursor is the sign that a drag has begun.
    ASSERT_TRUE(QApplication::overrideCursor()) << "no drag began";
    QTest::keyClick(selected, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    // Esc during the drag also takes the override cursor away.
    EXPECT_FALSE(QApplication::overrideCursor());
    // The release ends the mouse state QTest keeps for the window.
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(-40, 0));
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), designed);
}

TEST_F(ToolbarCustomizingOnDisplayTest, FontSizeGoesToEveryBarAndComesBackAtTheNextStart)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    // A first run stores each bar as designed, with the small font.
    EXPECT_EQ(FontPercent(ButtonFor("StandardToolBar", "&Connect")), 82);
    EXPECT_EQ(FontPercent(ButtonFor("SideBar", "&SQL")), 82);
    // Small is stored as 0.
    EXPECT_EQ(TConfig::Instance()
                  ->OpenSection("Environment\\Toolbars\\StandardToolBar\\Options")
                  ->ReadInteger("Font Size", -1),
              0);
    // The side bar shows its text under its pictures: a larger font makes its buttons taller.
    const int smallHeight = ButtonFor("SideBar", "&SQL")->height();
    {
        auto dialog = Open<TToolbarEditNewForm>("SideBar");
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickBox(Find<QRadioButton>(dialog.get(), "rbFontLarge")));
        EXPECT_TRUE(Find<QPushButton>(dialog.get(), "btnApply")->isEnabled());
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnApply"));
        // Each Apply lays the bars out anew, with buttons of their own.
        const auto sql = [this] { return ButtonFor("SideBar", "&SQL"); };
        EXPECT_EQ(FontPercent(sql()), 118);
        // The DBA bar was not the one opened, yet it takes the size too.
        EXPECT_EQ(FontPercent(ButtonFor("DBAToolBar", "&Users")), 118);
        EXPECT_EQ(FontPercent(ButtonFor("StandardToolBar", "&Connect")), 118);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sql()->height() > smallHeight; }));
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnOK"));
    }
    // Large is stored as 2 in every bar's section, not only the side bar's.
    for (const char* bar : {"StandardToolBar", "DBAToolBar", "WindowToolBar", "SideBar"})
        EXPECT_EQ(TConfig::Instance()
                      ->OpenSection("Environment\\Toolbars\\" + AnsiString(bar) + "\\Options")
                      ->ReadInteger("Font Size", -1),
                  2)
            << bar;

    Restart();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    QToolButton* sql = ButtonFor("SideBar", "&SQL");
    EXPECT_EQ(FontPercent(sql), 118);
    EXPECT_EQ(FontPercent(ButtonFor("StandardToolBar", "&Connect")), 118);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sql->height() > smallHeight; }));
    EXPECT_TRUE(ShowsTextUnder(sql));
    // ScreenClick::Unreachable must report nothing for the centre of the larger button.
    EXPECT_EQ(ScreenClick::Unreachable(sql, sql->rect().center()), "");
}

TEST_F(ToolbarCustomizingOnDisplayTest, CancelPutsBackTheFontSizeAndTheTooltipsOfTheOpening)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    // Precondition: tooltips are on at the start.
    ASSERT_TRUE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
    auto dialog = Open<TToolbarEditNewForm>("SideBar");
    auto* tooltips = Find<QCheckBox>(dialog.get(), "CheckBox1");
    EXPECT_EQ(tooltips->text(), "Show tooltips on toolbar");
    EXPECT_TRUE(tooltips->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(dialog.get(), "rbFontSmall")->isChecked());
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(Find<QRadioButton>(dialog.get(), "rbFontLarge")));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(tooltips));
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnCancel"));
    // Cancel puts back Small on every bar, including the side bar the dialog was opened for.
    EXPECT_EQ(FontPercent(ButtonFor("StandardToolBar", "&SQL")), 82);
    EXPECT_EQ(FontPercent(ButtonFor("SideBar", "&SQL")), 82);
    EXPECT_TRUE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
    auto again = Open<TToolbarEditNewForm>("SideBar");
    // The reopened dialog reads Small, so the cancelled Large was not stored.
    EXPECT_TRUE(Find<QRadioButton>(again.get(), "rbFontSmall")->isChecked());
}

// Apply shows the choice and waits for the next change; Cancel afterwards puts back the
// buttons, text labels, tooltips and theme as stored, and keeps only an applied font size.
TEST_F(ToolbarCustomizingOnDisplayTest, ApplyWaitsForTheNextChangeAndCancelPutsBackWhatIsStored)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    const QStringList designed = TToolbarLayout::ShownCaptions(Bar("StandardToolBar"));
    {
        auto dialog = Open<TToolbarEditForm>("StandardToolBar");
        ASSERT_NO_FATAL_FAILURE(Page(dialog.get(), "tabCommands"));
        auto* selected = Find<QListWidget>(dialog.get(), "lstSelected");
        auto* available = Find<QListWidget>(dialog.get(), "lstAvailable");
        ASSERT_NO_FATAL_FAILURE(DragEntry(selected, "Objects", available));
        auto* apply = Find<QPushButton>(dialog.get(), "btnApply");
        ASSERT_TRUE(apply->isEnabled());
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnApply"));
        // After Apply nothing is pending.
        EXPECT_FALSE(apply->isEnabled()) << "nothing is left to apply";
        EXPECT_NE(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), designed);
        // The reset buttons still compare against the opening, not against the applied state.
        EXPECT_TRUE(Find<QPushButton>(dialog.get(), "Button4")->isEnabled())
            << "Reset still puts back the opening";
        ASSERT_NO_FATAL_FAILURE(DragEntry(selected, "Tables", available));
        // A new change after Apply enables it again.
        EXPECT_TRUE(apply->isEnabled());
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnCancel"));
    }
    // Cancel undoes the applied removal of Objects as well as the later one.
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), designed);

    auto dialog = Open<TToolbarEditNewForm>("SideBar");
    auto* apply = Find<QPushButton>(dialog.get(), "btnApply");
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::Choose(Find<QComboBox>(dialog.get(), "ComboBox1"), "No text labels"));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(Find<QRadioButton>(dialog.get(), "rbFontLarge")));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(Find<QCheckBox>(dialog.get(), "CheckBox1")));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(Find<QRadioButton>(dialog.get(), "rbThemeRoma")));
    // Applies all four choices at once.
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnApply"));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(ButtonFor("SideBar", "&SQL")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // A theme clicked after the Apply is shown at once, and asks for an Apply of its own.
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ClickBox(Find<QRadioButton>(dialog.get(), "rbThemeWhidbey")));
    // A theme click shows at once, even after an Apply.
    EXPECT_EQ(TThemes::Current(), "Whidbey");
    EXPECT_TRUE(apply->isEnabled());
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnCancel"));
    // The stored theme comes back, not Roma, which was applied, nor Whidbey.
    EXPECT_EQ(TThemes::Current(), "OfficeXP");
    EXPECT_TRUE(ShowsTextUnder(ButtonFor("SideBar", "&SQL")));
    // The applied Large font is kept on both bars after Cancel, unlike the other applied choices.
    EXPECT_EQ(FontPercent(ButtonFor("SideBar", "&SQL")), 118);
    EXPECT_EQ(FontPercent(ButtonFor("StandardToolBar", "&SQL")), 118);
    // Tooltips switched off and applied are back on after Cancel.
    EXPECT_TRUE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
}

TEST_F(ToolbarCustomizingOnDisplayTest, TooltipsSwitchedOffStayOffUntilSwitchedOn)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    // Each call flips the checkbox, so it first checks that the box is not already in the wanted
    // state. OK stores the choice.
    const auto choose = [this](bool shown) {
        auto dialog = Open<TToolbarEditNewForm>("SideBar");
        auto* tooltips = Find<QCheckBox>(dialog.get(), "CheckBox1");
        ASSERT_NE(tooltips->isChecked(), shown);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(tooltips));
        EXPECT_TRUE(Find<QPushButton>(dialog.get(), "btnApply")->isEnabled());
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnOK"));
    };
    ASSERT_NO_FATAL_FAILURE(choose(false));
    EXPECT_FALSE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
    // Switched off for every bar, including one the dialog was not opened for.
    EXPECT_FALSE(ShowsTooltip(ButtonFor("TransactionToolBar", "Commit transaction")));
    Restart();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    // Still off after a new start, so the choice was stored.
    EXPECT_FALSE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
    ASSERT_NO_FATAL_FAILURE(choose(true));
    EXPECT_TRUE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
}

TEST_F(ToolbarCustomizingOnDisplayTest, SelectiveTextShowsTheTextOfTheTaggedButtonsOnly)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    {
        auto dialog = Open<TToolbarEditNewForm>("SideBar");
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(Find<QComboBox>(dialog.get(), "ComboBox1"),
                                                    "Selective text on right"));
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnOK"));
    }
    for (const char* caption : {"&SQL", "&Tables"}) {
        QToolButton* button = ButtonFor("SideBar", caption);
        // The layout is polled, since the buttons are restyled after OK.
        EXPECT_TRUE(QTest::qWaitFor([button] { return ShowsTextBeside(button); })) << caption;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << caption;
    }
    // These buttons have no text tag, so they stay icon-only in selective mode.
    for (const char* caption : {"&Objects", "&Users", "E&xit"}) {
        QToolButton* button = ButtonFor("SideBar", caption);
        EXPECT_FALSE(ShowsTextBeside(button)) << caption;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << caption;
    }
    // The other bars keep their own mode.
    EXPECT_EQ(ButtonFor("StandardToolBar", "&SQL")->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // Back to text under the pictures: every button of the side bar shows it.
    auto dialog = Open<TToolbarEditNewForm>("SideBar");
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::Choose(Find<QComboBox>(dialog.get(), "ComboBox1"), "Show text labels"));
    ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnApply"));
    QToolButton* exit = ButtonFor("SideBar", "E&xit");
    // Exit had no text in selective mode; with text labels it shows its caption under the picture.
    EXPECT_TRUE(QTest::qWaitFor([exit] { return ShowsTextUnder(exit); }));
    EXPECT_EQ(exit->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

// Every theme tells a disabled button from an enabled one by the colour of its caption, not only
// by a picture greyed by the style: the side bar's "Tables" without a connection and with one.
TEST_F(ToolbarCustomizingOnDisplayTest, EveryThemeShowsADisabledButtonAsDisabled)
{
    // The database name includes the platform name, so runs on different platforms do not share
    // one. The test is skipped when no Firebird server is at hand.
    const std::optional<TConnectParams> firebird =
        TestServers::NewFirebirdDatabase("themes_" + QGuiApplication::platformName().toStdString());
    if (!firebird)
        GTEST_SKIP() << "no Firebird";
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    // The lightness of the caption's ink: of the pixel that stands out most from the button's
    // background (the colour most of the strip under the picture has).
    const auto ink = [this] {
        QToolButton* button = ButtonFor("SideBar", "&Tables");
        // The strip starts 4 px below the picture, so the picture's colours are left out.
        const int below = button->iconSize().height() + 4;
        const QImage strip =
            button->grab().toImage().copy(0, below, button->width(), button->height() - below);
        std::map<QRgb, int> counts;
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                ++counts[strip.pixel(x, y)];
        // The colour most pixels have is taken as the background.
        const int background =
            QColor(std::max_element(counts.begin(), counts.end(),
                                    [](auto& a, auto& b) { return a.second < b.second; })
                       ->first)
                .lightness();
        // The ink is the lightness farthest from the background's. Example: background 240 with
        // pixels at 230 and 60 gives 60. A uniform strip gives the background itself.
        int farthest = background;
        for (const auto& [pixel, count] : counts)
            if (std::abs(QColor(pixel).lightness() - background) > std::abs(farthest - background))
                farthest = QColor(pixel).lightness();
        return farthest;
    };
    std::map<QString, int> disabled;
    for (const QString& theme : TThemes::Names()) {
        TThemes::Apply(theme.toStdString());
        // The restyle must be painted before the button is grabbed.
        QApplication::processEvents();
        // With no connection open, Tables is disabled.
        ASSERT_FALSE(ButtonFor("SideBar", "&Tables")->isEnabled());
        disabled[theme] = ink();
    }
    // ConnectAction supplies the connection step that actConnect runs, here opening the test
    // database.
    ConnectAction = [&] {
        ServerType found = stype::None;
        ASSERT_TRUE(OpenConnection(ctype::Firebird, firebird->User, firebird->Password,
                                   firebird->Server, 0, firebird->Database, found, 0));
    };
    form->findChild<QAction*>("actConnect")->trigger();
    for (const QString& theme : TThemes::Names()) {
        TThemes::Apply(theme.toStdString());
        QApplication::processEvents();
        ASSERT_TRUE(ButtonFor("SideBar", "&Tables")->isEnabled());
        // In each theme the caption's lightness must differ by at least 40 between the disabled
        // and the enabled state.
        EXPECT_GE(std::abs(ink() - disabled[theme]), 40) << theme.toStdString();
    }
}

// A theme applied and then cancelled leaves the screen on the stored theme, which the next
// opening ticks and the next start shows: what is seen is what is kept.
TEST_F(ToolbarCustomizingOnDisplayTest, ACancelAfterApplyShowsTheStoredThemeNowAndAtTheNextStart)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    QWidget* bar = Bar("StandardToolBar");
    // OfficeXP is light on the screen before any change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownLightness(bar) > 150; }));
    {
        auto dialog = Open<TToolbarEditNewForm>("SideBar");
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::Choose(Find<QComboBox>(dialog.get(), "ComboBox1"), "No text labels"));
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickBox(Find<QRadioButton>(dialog.get(), "rbThemeXito")));
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnApply"));
        // Apply shows Xito on the screen, and the bar turns dark.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ShownLightness(bar) < 100; })) << "Xito is dark";
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnCancel"));
    }
    // Theme is stored directly under the Toolbars section.
    const AnsiString stored = TConfig::Instance()->OpenSection(Toolbars)->ReadString("Theme", "");
    EXPECT_EQ(stored, "OfficeXP");
    EXPECT_EQ(TThemes::Current(), stored);
    // The application, the configuration and the window all agree on the stored theme.
    EXPECT_EQ(form->Theme, stored);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownLightness(bar) > 150; }))
        << "the screen stays on the theme cancelled";
    // The applied "No text labels" is undone too.
    EXPECT_TRUE(ShowsTextUnder(ButtonFor("SideBar", "&SQL")));
    {
        auto dialog = Open<TToolbarEditNewForm>("SideBar");
        // The reopened dialog ticks the stored theme and text mode, not the cancelled ones.
        EXPECT_TRUE(Find<QRadioButton>(dialog.get(), "rbThemeOfficeXP")->isChecked());
        EXPECT_EQ(Find<QComboBox>(dialog.get(), "ComboBox1")->currentText(), "Show text labels");
        ASSERT_NO_FATAL_FAILURE(Click(dialog.get(), "btnCancel"));
    }
    Restart();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    EXPECT_EQ(TThemes::Current(), "OfficeXP");
    // The next start shows the light stored theme.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownLightness(Bar("StandardToolBar")) > 150; }));
}
