// The toolbar editor driven as a user would, and what it stores coming back at the next start.

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>

#include "MainFormFixture.h"
#include "shell/TThemes.h"
#include "shell/TToolbarEditForm.h"
#include "shell/TToolbarLayout.h"

namespace
{
class ToolbarCustomizingOnDisplayTest : public MainFormFixture
{
  protected:
    void TearDown() override
    {
        TThemes::Apply("Default");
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
    EXPECT_EQ(Bar("StandardToolBar")->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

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
