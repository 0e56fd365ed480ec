// Entries cut to the room they have, with "…" where they are cut, at a screen 1024 pixels wide:
// the window bar's buttons, so that every window's shows, the active one's too, and the recent
// connections box on the menu bar's row. What is painted is read from the painting.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolBar>

#include "ShownWorkbenchFixture.h"
#include "core/settings/TLoginManager.h"
#include "support/DrawnText.h"
#include "support/KeyboardWalk.h"

namespace
{
class ShortenedEntriesOnDisplayTest : public ShownWorkbenchFixture
{
};

// Whether the shown text is the whole or the whole cut with "…" at its end.
bool CutFrom(const QString& shown, const QString& whole)
{
    return shown == whole || (shown.endsWith("…") && whole.startsWith(shown.chopped(1)));
}
} // namespace

// Four windows on a Firebird file in a long folder, on a main window 1024 pixels wide: each
// window's button is on the bar whichever window is active, its title cut with "…" as the
// bar's width needs, and whole in its tip and for screen readers.
TEST_F(ShortenedEntriesOnDisplayTest, TheWindowBarShowsEveryWindowsButtonTheActiveOneToo)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("window_bar_of_a_database_in_a_long_folder_name"));
    if (!firebird)
        return;
    form->resize(1024, 768);
    auto* standard = form->findChild<QToolBar*>("StandardToolBar");
    for (int more = 0; more < 2; ++more)
        ScreenClick::ClickButtonOf(standard, form->findChild<QAction*>("actSQL"));
    const QList<QMdiSubWindow*> windows = form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 4);
    auto* bar = form->findChild<QToolBar*>("MDIBar");
    ASSERT_TRUE(bar->isVisible());
    for (int turn = 0; turn < windows.size(); ++turn) {
        KeyboardWalk::Press(Qt::CTRL | Qt::Key_F6);
        QMdiSubWindow* active = form->MDIArea()->activeSubWindow();
        SCOPED_TRACE(active->objectName().toStdString());
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QList<QAction*> buttons = bar->actions();
            return buttons.size() == windows.size() &&
                   buttons[windows.indexOf(active)]->isChecked();
        }));
        QApplication::processEvents();
        for (int at = 0; at < windows.size(); ++at) {
            const QString title = windows[at]->windowTitle();
            auto* button = qobject_cast<QAbstractButton*>(bar->widgetForAction(bar->actions()[at]));
            ASSERT_TRUE(button);
            EXPECT_TRUE(button->isVisible()) << title.toStdString() << " is behind the bar's »";
            EXPECT_LE(button->geometry().right(), bar->contentsRect().right());
            const QStringList drawn = DrawnText::Of(button);
            ASSERT_EQ(drawn.size(), 1) << drawn.join("|").toStdString();
            EXPECT_TRUE(CutFrom(drawn.front(), title))
                << drawn.front().toStdString() << " of " << title.toStdString();
            EXPECT_EQ(button->toolTip().toStdString(), title.toStdString());
            EXPECT_EQ(button->accessibleName().toStdString(), title.toStdString());
        }
        EXPECT_TRUE(
            DrawnText::Of(bar->widgetForAction(bar->actions().first())).front().endsWith("…"))
            << "the titles are long enough to be cut";
    }
}

// A login of a long name on a main window 1024 pixels wide: the recent connections box on the
// menu bar's row shows the start of its entry, cut with "…" inside its field.
TEST_F(ShortenedEntriesOnDisplayTest, TheRecentConnectionsBoxCutsItsEntryWithAnEllipsis)
{
    TLoginManager::Instance()->Add(
        "warehouse_replication_admin",
        "db-primary-replica-03.eu-central-1.internal.warehouse.example.org", "", stype::PostgreSQL,
        ConnectionTypeName(ctype::PostgreSQL), 0, "stock", 5432, false);
    ASSERT_NO_FATAL_FAILURE(StartShown(QSize(1024, 768)));
    QComboBox* box = form->TBXcbLRU;
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }));
    const QString entry = box->currentText();
    ASSERT_EQ(entry.toStdString(), "warehouse_replication_admin@db-primary-replica-03.eu-central-1."
                                   "internal.warehouse.example.org (PostgreSQL)");
    // The row gives the box less room than its entry wants once the window has its width.
    ASSERT_TRUE(QTest::qWaitFor([box] { return box->width() < box->sizeHint().width(); }))
        << "the box is " << box->width() << " pixels wide in a window of " << form->width();
    const QStringList drawn = DrawnText::Of(box);
    ASSERT_EQ(drawn.size(), 1) << drawn.join("|").toStdString();
    EXPECT_TRUE(drawn.front().endsWith("…")) << drawn.front().toStdString();
    EXPECT_TRUE(CutFrom(drawn.front(), entry)) << drawn.front().toStdString();
    QStyleOptionComboBox option;
    option.initFrom(box);
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    EXPECT_LE(box->iconSize().width() + 4 + box->fontMetrics().horizontalAdvance(drawn.front()),
              field.width());
    EXPECT_EQ(box->toolTip(), "Recent connections");
}
