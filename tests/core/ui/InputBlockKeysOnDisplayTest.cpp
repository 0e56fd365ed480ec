// Keys typed into a window while a wait blocks the program are kept for it and given back in
// the order typed: also when a key given back starts a wait of its own (a filter reading the
// rest of a result again) during which more keys come. An Esc typed there does what the wait
// asks (stops it) instead, and is not given back. The keys come to the window as the window
// system hands them over.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "core/ui/TInputBlock.h"

namespace
{

// Counts the Esc presses that reach a control.
class TEscWatch : public QObject
{
  public:
    int Seen = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++Seen;
        return false;
    }
};

// A window with a line to type into, the keyboard's; and a box the waits allow.
class InputBlockKeysOnDisplayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        (new QVBoxLayout(&window))->addWidget(line);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        line->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return line->hasFocus(); }));
    }

    void Type(Qt::Key key) { QTest::keyClick(window.windowHandle(), key); }

    QWidget window;
    QLineEdit* line = new QLineEdit(&window);
    QWidget box;
};

} // namespace

TEST_F(InputBlockKeysOnDisplayTest, KeysComeBackInTheOrderTypedThroughTheWaitsTheyStart)
{
    // The first key given back starts a wait, and "d" is typed during it.
    bool started = false;
    QObject::connect(line, &QLineEdit::textChanged, [&](const QString& text) {
        if (text != "a" || started)
            return;
        started = true;
        TInputBlock inner(&box, line);
        Type(Qt::Key_D);
        inner.GiveBackKeys();
    });
    {
        TInputBlock outer(&box, line);
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C})
            Type(key);
        EXPECT_EQ(line->text(), "") << "the keys wait for the wait's end";
        outer.GiveBackKeys();
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(line->text(), "abcd");
}

TEST_F(InputBlockKeysOnDisplayTest, AnEscTypedStopsTheWaitAndIsNotGivenBack)
{
    int stops = 0;
    TEscWatch watch;
    line->installEventFilter(&watch);
    {
        TInputBlock block(&box, line, [&stops] { ++stops; });
        Type(Qt::Key_X);
        Type(Qt::Key_Escape);
        Type(Qt::Key_Y);
        EXPECT_EQ(stops, 1);
        block.GiveBackKeys();
    }
    EXPECT_EQ(line->text(), "xy");
    EXPECT_EQ(watch.Seen, 0);
    line->removeEventFilter(&watch);
}
