#include "shell/TApplication.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "core/Exception.h"
#include "core/ui/ErrorBox.h"

namespace
{
constexpr const char* ChildVariable = "QDB_GUARD_CHILD_MESSAGE";

// Raises the program's own error from an event handler, as a failing command would.
class FailingHandler : public QObject
{
  public:
    explicit FailingHandler(AnsiString message) : message_(std::move(message)) {}
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw Exception(message_);
        return QObject::event(event);
    }

  private:
    AnsiString message_;
};

// The application's own loop with one failing handler and one queued after it; prints what
// the error box would show and whether the loop went on.
int RunLoopWithFailingHandler(const char* message)
{
    static int argc = 1;
    static char name[] = "guard";
    static char* argv[] = {name, nullptr};
    TApplication application(argc, argv);
    ErrorBox::SetHandler([](const AnsiString& text, const AnsiString& caption) {
        std::printf("box|%s|%s\n", caption.c_str(), text.c_str());
    });
    FailingHandler failing(message);
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QMetaObject::invokeMethod(
        &application,
        [] {
            std::printf("loop goes on\n");
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    const int result = application.exec();
    std::fflush(stdout);
    return result;
}

// The test program already holds an application object, so the loop runs in a child process:
// this program started again with the message in the environment runs only the loop.
const bool ChildLoopRun = [] {
    if (const char* message = std::getenv(ChildVariable))
        std::exit(RunLoopWithFailingHandler(message));
    return false;
}();
} // namespace

TEST(TApplication, ErrorBoxTextAddsAFullStopAfterCharactersThatSortAfterIt)
{
    const struct {
        const char* Message;
        const char* Shown;
    } cases[] = {
        {"Connection lost", "Connection lost."},
        {"Not defined database type", "Not defined database type."},
        {"Done.", "Done."},
        {"Why?", "Why?."},
        {"ends in 9", "ends in 9."},
        {"a/", "a/."},
        {"a-", "a-"},
        {"Stop!", "Stop!"},
        {"(a)", "(a)"},
        {"", ""},
        {"Caf\xC3\xA9", "Caf\xC3\xA9."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBox::ApplicationText(c.Message), c.Shown) << c.Message;
}

TEST(TApplication, AnUncaughtErrorIsShownAndTheLoopGoesOn)
{
    ASSERT_FALSE(ChildLoopRun);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(ChildVariable, "Table T_APPGUARD does not exist");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(child.readAllStandardOutput().toStdString(),
              "box|Quendralith|Table T_APPGUARD does not exist.\nloop goes on\n");
}
