// The main window's own dialogs come up with a fixed border, as the user sees them: no resize
// handle drawn along their bottom, no empty band under their buttons, every control in sight
// on every page.
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"
#include "shell/TTips.h"
#include "shell/TToolbarEditNewForm.h"
#include "shell/T_EnvirForm.h"
#include "support/FixedDialog.h"
#include "support/ScreenClick.h"

namespace
{
class DialogBordersOnDisplayTest : public MainFormFixture
{
  protected:
    // The dialog shown whole on each of its pages that the user can open.
    static void ExpectEveryPageShownWhole(QDialog* dialog)
    {
        // The dialog must be on screen before its layout is judged, hence the wait for it to be
        // exposed.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* pages = dialog->findChild<QTabWidget*>();
        ASSERT_TRUE(pages);
        for (int page = 0; page < pages->count(); ++page) {
            // Hidden or disabled pages are skipped, since the user cannot open them.
            if (!pages->isTabVisible(page) || !pages->isTabEnabled(page))
                continue;
            SCOPED_TRACE(pages->tabText(page).toStdString());
            // The tab is clicked on screen, as the user would, rather than picked by index.
            ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickTab(pages, pages->widget(page)));
            FixedDialog::ExpectShownWhole(dialog);
        }
        // Rejected so the dialog closes without applying anything.
        dialog->reject();
    }
};
} // namespace

TEST_F(DialogBordersOnDisplayTest, OptionsToolbarAndTipDialogs)
{
    Start();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    T_EnvirForm options(form.get());
    ASSERT_NO_FATAL_FAILURE(ExpectEveryPageShownWhole(&options));
    TToolbarEditForm toolbars(form.get(), "Environment\\Toolbars",
                              form->findChild<QToolBar*>("StandardToolBar"));
    ASSERT_NO_FATAL_FAILURE(ExpectEveryPageShownWhole(&toolbars));
    TToolbarEditNewForm favorites(form.get(), "Environment\\Toolbars",
                                  form->findChild<QToolBar*>("SideBar"));
    ASSERT_NO_FATAL_FAILURE(ExpectEveryPageShownWhole(&favorites));

    TTips tips;
    tips.Tips = {"A tip of a few words.", "A longer tip that takes several lines of the "
                                          "dialog's text, as the tips the program ships do."};
    tips.CurrentTip = 1;
    bool seen = false;
    // Execute runs a modal loop and does not return until the dialog closes, so the checks are
    // queued to run inside that loop, polling until the tip dialog is the active modal one.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            dialog = QApplication::activeModalWidget();
            return dialog && dialog->objectName() == "TipDialog" && dialog->isVisible();
        });
        if (!shown) {
            ADD_FAILURE() << "no tip dialog came up";
            if (dialog)
                dialog->close();
            return;
        }
        seen = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        FixedDialog::ExpectShownWhole(dialog);
        ScreenClick::Click(dialog->findChild<QWidget*>("btnClose"));
        // Closes the dialog if the click did not, so Execute returns and the test can end.
        if (dialog->isVisible())
            dialog->close();
    });
    tips.Execute(form.get());
    // False when the queued check never found the dialog.
    EXPECT_TRUE(seen);
}
