// What the statement wait does with boxes and with the unexpected: a box that opens while a
// statement runs (an error a timer reports) takes the user's keys and clicks, the windows
// behind it take none, and a wait left by an exception stops its work and joins it.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/EConnectionBusy.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TStatementWait.h"
#include "support/TWaitWatch.h"
#include "support/UserInput.h"

namespace
{

// Work that runs until it is told to stop, as a statement runs until the server ends it.
class TWorkUntilStopped
{
  public:
    void operator()() const
    {
        while (!stopped_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }

  private:
    std::atomic<bool> stopped_ = false;
};

QMessageBox* ShownMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// The user answers the box with Return: the key goes where the user's would, to the box once the
// window system made it active and the focus moved into it (under load both come later than the
// box is shown).
void AnswerWithReturn(QMessageBox* box)
{
    if (!QTest::qWaitForWindowActive(box, 30000))
        ADD_FAILURE() << "the error box never became the active window";
    if (!QTest::qWaitFor(
            [box] {
                const QWidget* focus = QApplication::focusWidget();
                return focus && (focus == box || box->isAncestorOf(focus));
            },
            30000))
        ADD_FAILURE() << "the focus never moved into the error box";
    UserInput::KeyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box,
                        Qt::Key_Return);
    if (!QTest::qWaitFor([] { return !ShownMessageBox(); }, 30000)) {
        ADD_FAILURE() << "Return did not reach the error box";
        box->reject();
    }
}

class WaitBoxesOnDisplayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        button = new QPushButton("Command", &window);
        window.setCentralWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++commands; });
        // The application's own box, not a test's handler: the box must be a real one.
        previous = ErrorBox::SetHandler({});
    }
    void TearDown() override { ErrorBox::SetHandler(previous); }

    QMainWindow window;
    QPushButton* button = nullptr;
    int commands = 0;
    ErrorBox::Handler previous;
};

} // namespace

TEST_F(WaitBoxesOnDisplayTest, AnErrorBoxOpenedDuringAWaitIsAnsweredByReturn)
{
    TWorkUntilStopped work;
    bool boxAnswered = false;
    bool boxUpWhileAnswered = false;
    // A timer reports a failure while the statement runs: the box opens inside the wait.
    QTimer::singleShot(100, [&] {
        ErrorBox::Show("The list could not be read.");
        boxAnswered = true;
        work.Stop();
    });
    QTimer::singleShot(400, [&] {
        QMessageBox* box = ShownMessageBox();
        ASSERT_NE(box, nullptr) << "the error box is up";
        // The window behind takes no click meanwhile.
        QTest::mouseClick(button, Qt::LeftButton);
        boxUpWhileAnswered = !work.Stopped();
        AnswerWithReturn(box);
    });
    TStatementWait::Run(std::ref(work), [&] { work.Stop(); });

    EXPECT_TRUE(boxUpWhileAnswered) << "the box was answered while the work still ran";
    EXPECT_TRUE(boxAnswered);
    EXPECT_EQ(ShownMessageBox(), nullptr) << "Return closed the box";
    EXPECT_EQ(commands, 0) << "no command started during the wait";
    EXPECT_FALSE(TStatementWait::Running());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(commands, 1) << "the window takes clicks again";
}

// An error box that opens just before the "Running..." box is due keeps the keyboard: the
// user's Return answers it rather than cancelling the statement, and the running box comes
// once the box is closed.
TEST_F(WaitBoxesOnDisplayTest, AnErrorBoxOpenedBeforeTheRunningBoxKeepsTheKeyboard)
{
    TWorkUntilStopped work;
    bool cancelled = false;
    bool runningBoxOverTheError = false;
    bool runningBoxAfterTheError = false;
    QTimer::singleShot(100, [&] {
        // Due after the running box would be: the wait's own timer has run by then.
        QTimer::singleShot(TStatementWait::ShowBoxAfterMs + 100, [&] {
            QMessageBox* box = ShownMessageBox();
            ASSERT_NE(box, nullptr) << "the error box is up";
            runningBoxOverTheError = ShownRunningBox() != nullptr;
            AnswerWithReturn(box);
        });
        ErrorBox::Show("The list could not be read.");
        runningBoxAfterTheError = QTest::qWaitFor([] { return ShownRunningBox(); }, 30000);
        work.Stop();
    });
    TStatementWait::Run(std::ref(work), [&] {
        cancelled = true;
        work.Stop();
    });

    EXPECT_FALSE(runningBoxOverTheError) << "the running box came over the error box";
    EXPECT_FALSE(cancelled) << "Return meant for the error box cancelled the statement";
    EXPECT_TRUE(runningBoxAfterTheError) << "the running box came once the error box closed";
    EXPECT_EQ(ShownMessageBox(), nullptr);
    EXPECT_FALSE(TStatementWait::Running());
}

TEST_F(WaitBoxesOnDisplayTest, AWaitLeftByAnExceptionStopsItsWorkAndJoinsIt)
{
    TWorkUntilStopped work;
    bool cancelled = false;
    QTimer::singleShot(50, [] { throw std::runtime_error("a handler failed"); });
    EXPECT_THROW(TStatementWait::Run(std::ref(work),
                                     [&] {
                                         cancelled = true;
                                         work.Stop();
                                     }),
                 std::runtime_error);
    EXPECT_TRUE(cancelled) << "the work was asked to stop";
    EXPECT_TRUE(work.Stopped());
    EXPECT_FALSE(TStatementWait::Running()) << "the next statement may run";
    EXPECT_EQ(ShownRunningBox(), nullptr);
}

// A window's timer reaching for the server during a wait is refused, never run beside the
// statement; its step runs once the wait has ended.
TEST_F(WaitBoxesOnDisplayTest, ATimersStepDuringAWaitRunsAfterIt)
{
    TWorkUntilStopped work;
    QTimer selection;
    selection.setSingleShot(true);
    selection.setInterval(50);
    int steps = 0;
    bool stepDuringWait = false;
    QObject::connect(&selection, &QTimer::timeout, [&] {
        TStatementWait::WhenFree(selection, [&] {
            ++steps;
            stepDuringWait = TStatementWait::Running();
        });
    });
    bool nestedRefused = false;
    QTimer::singleShot(20, [&] {
        selection.start();
        try {
            TStatementWait::Run([] {}, [] {});
        } catch (const EConnectionBusy&) {
            nestedRefused = true;
        }
    });
    QTimer::singleShot(300, [&] { work.Stop(); });
    TStatementWait::Run(std::ref(work), [&] { work.Stop(); });
    EXPECT_TRUE(nestedRefused);
    EXPECT_TRUE(QTest::qWaitFor([&] { return steps == 1; }));
    EXPECT_FALSE(stepDuringWait);
}
