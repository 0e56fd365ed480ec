// The "Running..." box as the user sees it over a window: its title whole beside a window
// manager's icon and buttons, no resize handle under it, its Cancel reached by a click, and
// the line a server that does not answer brings in sight.
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPushButton>
#include <QTest>

#include "core/ui/TRunningBox.h"
#include "support/FixedDialog.h"
#include "support/ScreenClick.h"

TEST(TRunningBoxOnDisplayTest, ShowsItsTitleWholeAndCancelsOnAClick)
{
    QWidget owner;
    owner.resize(640, 400);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    int cancels = 0;
    int disconnects = 0;
    TRunningBox box(
        &owner, [&] { ++cancels; }, [&] { ++disconnects; });
    QElapsedTimer started;
    started.start();
    box.Start(started);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    // A title bar as window managers draw it: the title in bold, centred, and the window's
    // icon and its buttons, squares of the bar's height, on either side.
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const int bar = title.height() + 4;
    EXPECT_EQ(box.windowTitle(), "Running...");
    EXPECT_GE(box.frameGeometry().width(), title.horizontalAdvance("Running...") + 2 * 3 * bar)
        << "the window manager cuts the title short";
    ASSERT_NO_FATAL_FAILURE(FixedDialog::ExpectShownWhole(&box));

    auto* cancel = box.findChild<QPushButton*>("btnCancel");
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(cancel));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(cancel->text(), "Cancelling...");
    EXPECT_FALSE(cancel->isEnabled());

    // A server that does not stop: the box grows around the line that says so.
    ASSERT_TRUE(QTest::qWaitFor([cancel] { return cancel->text() == "Disconnect"; }, 10000));
    QTest::qWait(50);
    ASSERT_NO_FATAL_FAILURE(FixedDialog::ExpectShownWhole(&box));
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(cancel));
    EXPECT_EQ(disconnects, 1);
}
