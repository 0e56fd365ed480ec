// The toolbar editor driven as a user would, and what it stores coming back at the next start.

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "MainFormFixture.h"
#include "shell/TThemes.h"
#include "shell/TToolbarEditForm.h"
#include "shell/TToolbarLayout.h"
#include "support/ScreenClick.h"

namespace
{
class ToolbarCustomizingOnDisplayTest : public MainFormFixture
{
  protected:
    void TearDown() override
    {
        QToolTip::hideText();
        TThemes::Apply("Default");
        // The font size is the program's for its run; each test starts as a program does.
        TToolbarLayout::SetFontSizeID(TToolbarLayout::Small);
        MainFormFixture::TearDown();
    }
    void Restart()
    {
        form.reset();
        TConfig::Instance()->Close();
        Start();
        form->show();
    }
    QToolBar* Bar(const char* name) const { return form->findChild<QToolBar*>(name); }
    // The button a bar shows for the action with the caption.
    QToolButton* ButtonFor(const char* bar, const QString& caption) const
    {
        for (QAction* action : Bar(bar)->actions())
            if (action->text() == caption)
                return qobject_cast<QToolButton*>(Bar(bar)->widgetForAction(action));
        ADD_FAILURE() << "no button " << caption.toStdString() << " on " << bar;
        return nullptr;
    }
    // A button's font size in percent of the desktop's.
    static long FontPercent(const QToolButton* button)
    {
        return std::lround(100 * button->font().pointSizeF() /
                           QApplication::font("QToolButton").pointSizeF());
    }
    // Whether a button shows its caption, as laid out: wide enough for its text under its
    // picture, or for its picture and text side by side.
    static int TextWidth(const QToolButton* button)
    {
        return button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
    }
    static bool ShowsTextUnder(const QToolButton* button)
    {
        return button->width() >= TextWidth(button);
    }
    static bool ShowsTextBeside(const QToolButton* button)
    {
        return button->width() >= button->iconSize().width() + TextWidth(button);
    }
    // A tooltip asked for over the button, as the window system asks after the mouse rests.
    static bool ShowsTooltip(QToolButton* button)
    {
        QToolTip::hideText();
        const QPoint at = button->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &help);
        return QToolTip::isVisible() && QToolTip::text() == button->toolTip();
    }
    void WaitExposed(QWidget* window) { ASSERT_TRUE(QTest::qWaitForWindowExposed(window)); }
    // The main window as large as the test display, every bar's buttons in its row.
    void ShowMainForm()
    {
        form->resize(1280, 800);
        form->show();
        ASSERT_NO_FATAL_FAILURE(WaitExposed(form.get()));
    }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The entry of a button, by the caption the bar knows it by.
    static void Pick(QListWidget* list, const QString& caption)
    {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toString() == caption)
                return list->setCurrentRow(row);
        ADD_FAILURE() << "no entry " << caption.toStdString();
    }
    static QStringList Shown(const QListWidget* list)
    {
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown << list->item(row)->text();
        return shown;
    }
};
} // namespace

TEST_F(ToolbarCustomizingOnDisplayTest, MovedHiddenAndRestoredButtonsStaySoAfterARestart)
{
    Start();
    form->show();
    const QStringList designed = TToolbarLayout::ShownCaptions(Bar("StandardToolBar"));
    ASSERT_GE(designed.size(), 4);
    {
        TToolbarEditForm editor(form.get(), form->CustomizableBars());
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        auto* selected = editor.findChild<QListWidget*>("lstSelected");
        auto* available = editor.findChild<QListWidget*>("lstAvailable");
        Pick(selected, designed[1]);
        Click(editor.findChild<QPushButton*>("btnRemove"));
        Pick(selected, designed[3]);
        Click(editor.findChild<QPushButton*>("btnMoveUp"));
        Pick(available, TToolbarLayout::Separator);
        Click(editor.findChild<QPushButton*>("btnInsert"));
        editor.findChild<QComboBox*>("ComboBox1")
            ->setCurrentIndex(TToolbarLayout::TextBesideImages);
        Click(editor.findChild<QPushButton*>("btnOK"));
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    }
    QStringList expected = designed;
    expected.removeAt(1);
    expected.swapItemsAt(1, 2);
    expected.append(TToolbarLayout::Separator);
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), expected);

    Restart();
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), expected);
    // Selective text: the Connect button shows its text beside its picture, Objects does not.
    EXPECT_EQ(ButtonFor("StandardToolBar", "&Connect")->toolButtonStyle(),
              Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(ButtonFor("StandardToolBar", "&Objects")->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // Reset in a new dialog brings back what the bar showed when it opened; Cancel keeps it.
    TToolbarEditForm editor(form.get(), form->CustomizableBars());
    editor.show();
    Pick(editor.findChild<QListWidget*>("lstSelected"), designed[0]);
    Click(editor.findChild<QPushButton*>("btnRemove"));
    Click(editor.findChild<QPushButton*>("btnApply"));
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")).size(), expected.size() - 1);
    Click(editor.findChild<QPushButton*>("btnCancel"));
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), expected);
}

TEST_F(ToolbarCustomizingOnDisplayTest, AButtonNoLongerKnownIsSkippedAndTheBarsVisibilityIsKept)
{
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
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("DBAToolBar")),
              QStringList{TToolbarLayout::Separator});
    EXPECT_TRUE(Bar("DBAToolBar")->isHidden());
    EXPECT_FALSE(Bar("StandardToolBar")->isHidden());
}

TEST_F(ToolbarCustomizingOnDisplayTest, ADarkThemeChangesThePaletteAndComesBackAtTheNextStart)
{
    Start();
    form->show();
    const QColor light = QApplication::palette().color(QPalette::Window);
    {
        TToolbarEditForm editor(form.get(), form->CustomizableBars());
        editor.show();
        auto* themes = editor.findChild<QComboBox*>("rgThemes");
        themes->setCurrentIndex(themes->findText("Xito"));
        emit themes->activated(themes->currentIndex());
        EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
        Click(editor.findChild<QPushButton*>("btnOK"));
    }
    TThemes::Apply("Default");
    Restart();
    EXPECT_EQ(form->Theme, "Xito");
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
    EXPECT_NE(QApplication::palette().color(QPalette::Window), light);

    // Cancel puts back the theme stored when the dialog opened.
    TToolbarEditForm editor(form.get(), form->CustomizableBars());
    editor.show();
    auto* themes = editor.findChild<QComboBox*>("rgThemes");
    EXPECT_EQ(themes->currentText(), "Xito");
    themes->setCurrentIndex(themes->findText("Roma"));
    emit themes->activated(themes->currentIndex());
    EXPECT_EQ(TThemes::Current(), "Roma");
    Click(editor.findChild<QPushButton*>("btnCancel"));
    EXPECT_EQ(TThemes::Current(), "Xito");
}

TEST_F(ToolbarCustomizingOnDisplayTest, ListsShowCaptionsWithoutAccessKeysAndEscUndoesLikeCancel)
{
    Start();
    form->show();
    const QStringList designed = TToolbarLayout::ShownCaptions(Bar("StandardToolBar"));
    ASSERT_TRUE(designed.join("").contains('&')) << "the bar has captions with access keys";
    TToolbarEditForm editor(form.get(), form->CustomizableBars());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* selected = editor.findChild<QListWidget*>("lstSelected");
    QStringList expected = designed;
    expected.replaceInStrings(QRegularExpression("&(.)"), "\\1");
    EXPECT_EQ(Shown(selected), expected);
    EXPECT_FALSE(Shown(editor.findChild<QListWidget*>("lstAvailable")).join("").contains('&'));

    Pick(selected, designed[0]);
    Click(editor.findChild<QPushButton*>("btnRemove"));
    Click(editor.findChild<QPushButton*>("btnApply"));
    auto* themes = editor.findChild<QComboBox*>("rgThemes");
    themes->setCurrentIndex(themes->findText("Xito"));
    emit themes->activated(themes->currentIndex());
    ASSERT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), designed.mid(1));

    QTest::keyClick(selected, Qt::Key_Escape);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(TToolbarLayout::ShownCaptions(Bar("StandardToolBar")), designed);
    EXPECT_NE(TThemes::Current(), "Xito");
}

TEST_F(ToolbarCustomizingOnDisplayTest, FontSizeGoesToEveryBarAndComesBackAtTheNextStart)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    // A first run stores each bar as designed, with the small font.
    EXPECT_EQ(FontPercent(ButtonFor("StandardToolBar", "&Connect")), 82);
    EXPECT_EQ(TConfig::Instance()
                  ->OpenSection("Environment\\Toolbars\\StandardToolBar\\Options")
                  ->ReadInteger("Font Size", -1),
              0);
    int smallWidth = 0;
    {
        TToolbarEditForm editor(form.get(), form->CustomizableBars());
        editor.show();
        ASSERT_NO_FATAL_FAILURE(WaitExposed(&editor));
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::Choose(editor.findChild<QComboBox*>("ComboBox1"), "Show text labels"));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(editor.findChild<QPushButton*>("btnApply")));
        // Each Apply lays the bars out anew, with buttons of their own.
        const auto connect = [this] { return ButtonFor("StandardToolBar", "&Connect"); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsTextUnder(connect()); }));
        smallWidth = connect()->width();
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickBox(editor.findChild<QRadioButton*>("rbFontLarge")));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(editor.findChild<QPushButton*>("btnApply")));
        EXPECT_EQ(FontPercent(connect()), 118);
        EXPECT_EQ(FontPercent(ButtonFor("DBAToolBar", "&Users")), 118);
        EXPECT_TRUE(QTest::qWaitFor([&] { return connect()->width() > smallWidth; }));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(editor.findChild<QPushButton*>("btnOK")));
    }
    for (const char* bar : {"StandardToolBar", "DBAToolBar", "WindowToolBar"})
        EXPECT_EQ(TConfig::Instance()
                      ->OpenSection("Environment\\Toolbars\\" + AnsiString(bar) + "\\Options")
                      ->ReadInteger("Font Size", -1),
                  2)
            << bar;

    TToolbarLayout::SetFontSizeID(TToolbarLayout::Small);
    Restart();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    QToolButton* connect = ButtonFor("StandardToolBar", "&Connect");
    EXPECT_EQ(FontPercent(connect), 118);
    EXPECT_TRUE(QTest::qWaitFor([&] { return connect->width() > smallWidth; }));
    EXPECT_TRUE(ShowsTextUnder(connect));
    EXPECT_EQ(ScreenClick::Unreachable(connect, connect->rect().center()), "");
}

TEST_F(ToolbarCustomizingOnDisplayTest, CancelPutsBackTheFontSizeAndTheTooltipsOfTheOpening)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    ASSERT_TRUE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
    TToolbarEditForm editor(form.get(), form->CustomizableBars());
    editor.show();
    ASSERT_NO_FATAL_FAILURE(WaitExposed(&editor));
    auto* tooltips = editor.findChild<QCheckBox*>("CheckBox1");
    EXPECT_EQ(tooltips->text(), "Show tooltips on toolbar");
    EXPECT_TRUE(tooltips->isChecked());
    EXPECT_TRUE(editor.findChild<QRadioButton*>("rbFontSmall")->isChecked());
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(editor.findChild<QRadioButton*>("rbFontLarge")));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(tooltips));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(editor.findChild<QPushButton*>("btnApply")));
    EXPECT_EQ(FontPercent(ButtonFor("StandardToolBar", "&SQL")), 118);
    EXPECT_FALSE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(editor.findChild<QPushButton*>("btnCancel")));
    EXPECT_EQ(FontPercent(ButtonFor("StandardToolBar", "&SQL")), 82);
    EXPECT_TRUE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
}

TEST_F(ToolbarCustomizingOnDisplayTest, TooltipsSwitchedOffStayOffUntilSwitchedOn)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    const auto choose = [this](bool shown) {
        TToolbarEditForm editor(form.get(), form->CustomizableBars());
        editor.show();
        ASSERT_NO_FATAL_FAILURE(WaitExposed(&editor));
        auto* tooltips = editor.findChild<QCheckBox*>("CheckBox1");
        ASSERT_NE(tooltips->isChecked(), shown);
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickBox(tooltips));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(editor.findChild<QPushButton*>("btnOK")));
    };
    ASSERT_NO_FATAL_FAILURE(choose(false));
    EXPECT_FALSE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
    EXPECT_FALSE(ShowsTooltip(ButtonFor("TransactionToolBar", "Commit transaction")));
    Restart();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    EXPECT_FALSE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
    ASSERT_NO_FATAL_FAILURE(choose(true));
    EXPECT_TRUE(ShowsTooltip(ButtonFor("StandardToolBar", "&SQL")));
}

TEST_F(ToolbarCustomizingOnDisplayTest, SelectiveTextShowsTheTextOfTheTaggedButtonsOnly)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(ShowMainForm());
    {
        TToolbarEditForm editor(form.get(), form->CustomizableBars());
        editor.show();
        ASSERT_NO_FATAL_FAILURE(WaitExposed(&editor));
        for (const char* bar : {"Standard", "Transaction"}) {
            ASSERT_NO_FATAL_FAILURE(
                ScreenClick::Choose(editor.findChild<QComboBox*>("cbToolbar"), bar));
            ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(editor.findChild<QComboBox*>("ComboBox1"),
                                                        "Selective text on right"));
        }
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(editor.findChild<QPushButton*>("btnOK")));
    }
    const std::pair<const char*, const char*> tagged[] = {
        {"StandardToolBar", "&Connect"},
        {"StandardToolBar", "&SQL"},
        {"StandardToolBar", "&Tables"},
        {"TransactionToolBar", "Commit transaction"},
        {"TransactionToolBar", "Rollback transaction"}};
    for (const auto& [bar, caption] : tagged) {
        QToolButton* button = ButtonFor(bar, caption);
        EXPECT_TRUE(QTest::qWaitFor([button] { return ShowsTextBeside(button); })) << caption;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << caption;
    }
    const std::pair<const char*, const char*> plain[] = {
        {"StandardToolBar", "&Objects"},
        {"StandardToolBar", "&Indexes"},
        {"TransactionToolBar", "Start transaction"}};
    for (const auto& [bar, caption] : plain) {
        QToolButton* button = ButtonFor(bar, caption);
        EXPECT_FALSE(ShowsTextBeside(button)) << caption;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << caption;
    }
    // Back to no text: the tagged buttons show their pictures alone again.
    TToolbarEditForm editor(form.get(), form->CustomizableBars());
    editor.show();
    ASSERT_NO_FATAL_FAILURE(WaitExposed(&editor));
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::Choose(editor.findChild<QComboBox*>("ComboBox1"), "No text labels"));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(editor.findChild<QPushButton*>("btnApply")));
    QToolButton* connect = ButtonFor("StandardToolBar", "&Connect");
    EXPECT_TRUE(QTest::qWaitFor([connect] { return !ShowsTextBeside(connect); }));
    EXPECT_EQ(connect->toolButtonStyle(), Qt::ToolButtonIconOnly);
}
