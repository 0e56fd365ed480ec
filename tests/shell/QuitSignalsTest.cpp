// SIGTERM and SIGINT close the main window as the user's close does, on the user-interface
// thread, with the questions a close asks; the signals are raised in this process.
#include <csignal>

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "editor/T_ChildSQL.h"
#include "shell/TQuitSignals.h"
#include "support/TestServers.h"

namespace
{

// A window whose close asks first, as a window with unsaved work does; Answers says what the
// user answers, one answer per question.
class TAskingWindow : public QWidget
{
  public:
    std::vector<bool> Answers;
    int Questions = 0;

  protected:
    void closeEvent(QCloseEvent* event) override
    {
        const bool yes = Answers.at(Questions++);
        event->setAccepted(yes);
    }
};

bool WaitUntilHidden(const QWidget& window)
{
    return QTest::qWaitFor([&] { return !window.isVisible(); }, 2000);
}

class QuitSignalsTest : public MainFormFixture
{
};

} // namespace

TEST(QuitSignals, EachSignalAsksTheWindowToCloseAndARefusalKeepsItOpen)
{
    for (const int signal : TQuitSignals::Signals) {
        TAskingWindow window;
        window.Answers = {false, true};
        window.show();
        TQuitSignals quit(&window);

        std::raise(signal);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.Questions == 1; }, 2000)) << signal;
        QApplication::processEvents();
        EXPECT_TRUE(window.isVisible()) << "the user said no: " << signal;

        std::raise(signal);
        EXPECT_TRUE(WaitUntilHidden(window)) << signal;
        EXPECT_EQ(window.Questions, 2);
    }
}

TEST(QuitSignals, BeforeTheMainWindowStandsEveryWindowIsClosed)
{
    QWidget startUpDialog;
    startUpDialog.show();
    TQuitSignals quit;
    std::raise(SIGTERM);
    EXPECT_TRUE(WaitUntilHidden(startUpDialog));
}

// The start-up connect dialog is a modal question with a loop of its own: the signal answers
// it as its close button would, and the program knows not to go on to its main window.
TEST(QuitSignals, AnOpenQuestionIsClosedAndTheQuitIsRemembered)
{
    QWidget mainWindow;
    mainWindow.show();
    TQuitSignals quit;
    quit.Watch(&mainWindow);
    EXPECT_FALSE(quit.Requested());
    QDialog question;
    int answer = -1;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer::singleShot(3000, &question, [&] { question.done(42); });
    answer = question.exec();
    EXPECT_EQ(answer, QDialog::Rejected) << "closed by the signal, not by the 3 s guard";
    EXPECT_TRUE(WaitUntilHidden(mainWindow));
    EXPECT_TRUE(quit.Requested());
}

// Start-up runs its dialogs one after another before the main window is watched: after a
// quit, each later one closes as it shows.
TEST(QuitSignals, AfterAQuitAtStartUpEveryLaterDialogClosesAsItShows)
{
    TQuitSignals quit;
    QDialog connectDialog;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer::singleShot(3000, &connectDialog, [&] { connectDialog.done(42); });
    EXPECT_EQ(connectDialog.exec(), QDialog::Rejected);
    QDialog tipDialog;
    QTimer::singleShot(3000, &tipDialog, [&] { tipDialog.done(42); });
    EXPECT_EQ(tipDialog.exec(), QDialog::Rejected) << "closed as it showed";
    EXPECT_TRUE(quit.Requested());
}

TEST_F(QuitSignalsTest, TermClosesTheMainWindowAfterTheEmbeddedEngineIsLoaded)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase("quit_signals"));
    TChildFactories::Register(ChildKind::SQL, NewChildSQL);
    Start();
    form->show();
    TQuitSignals quit(form.get());
    ConnectAction = [&] {
        ServerType found = stype::None;
        ASSERT_TRUE(OpenConnection(ctype::Firebird, server.User, server.Password, server.Server, 0,
                                   server.Database, found, server.Port));
    };
    form->findChild<QAction*>("actConnect")->trigger();
    ASSERT_TRUE(TDatabaseManager::Instance()->GetConnection());
    form->findChild<QAction*>("actSQL")->trigger();
    auto* editor = qobject_cast<T_ChildSQL*>(form->MDIArea()->subWindowList().value(0));
    ASSERT_TRUE(editor);

    std::raise(SIGTERM);
    EXPECT_TRUE(WaitUntilHidden(*form)) << "the engine's own handler does not swallow it";
}
