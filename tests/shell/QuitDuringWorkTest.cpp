// A quit signal that comes while the program is busy with the user's work: while the run's
// "Do you accept?" question is open, or while a statement runs. The quit is carried out once
// the user has answered what must be asked: the statement is cancelled, the open transaction
// settled as the user chooses, and the process ends, leaving no lock behind and sending nothing
// to the server after the user's answer. The program runs as a second process (this test
// program in a child role) on PostgreSQL, so that its end, or a hang, shows as it is.
#include <csignal>
#include <cstdio>
#include <deque>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "childwin/TSynEdit.h"
#include "core/access/Connect.h"
#include "core/access/TDatabaseManager.h"
#include "core/client/TClientConnection.h"
#include "core/client/TClientFactory.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TStatementWait.h"
#include "dialects/DialectFactory.h"
#include "editor/T_ChildSQL.h"
#include "shell/TChildFactories.h"
#include "shell/TMainForm.h"
#include "shell/TQuitSignals.h"
#include "support/ChildRoles.h"
#include "support/TChildProgram.h"
#include "support/TestServers.h"

namespace
{

void PrintLine(const char* kind, const QString& text)
{
    std::printf("%s: %s\n", kind, qPrintable(QString(text).replace('\n', ' ')));
    std::fflush(stdout);
}

// Tells the parent what the user would see: each message box as it shows ("box: <text>"), and
// once watching for it, when a statement starts running ("state: running").
class TShownWatch : public QObject
{
  public:
    TShownWatch()
    {
        qApp->installEventFilter(this);
        running_.setInterval(10);
        connect(&running_, &QTimer::timeout, this, [this] {
            if (TStatementWait::Running()) {
                running_.stop();
                PrintLine("state", "running");
            }
        });
    }
    void WatchRunning() { running_.start(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                PrintLine("box", box->text());
        return QObject::eventFilter(watched, event);
    }

  private:
    QTimer running_;
};

TTransactionControl::TAnswer AnswerNamed(const QString& name)
{
    if (name == "Commit")
        return TTransactionControl::TAnswer::Commit;
    if (name == "Rollback")
        return TTransactionControl::TAnswer::Rollback;
    return TTransactionControl::TAnswer::Keep;
}

// The program as it starts (the quit signals taken first), on the folders it is given,
// connected to the PostgreSQL test server, with an SQL editor that runs QDB_CHILD_STATEMENT once
// the event loop runs. The question about an open transaction is answered from
// QDB_CHILD_ANSWERS (Commit, Rollback or Keep, one a question), each told as "question: ...".
// Its error output goes with its standard output.
const bool atWorkRegistered = ChildRoles::Register("main-window-at-work", [] {
    ::dup2(STDOUT_FILENO, STDERR_FILENO);
    TQuitSignals quit;
    ChildRoles::TakeWorkbenchFolders();
    InstallDialectFactory();
    TChildFactories::Register(ChildKind::SQL, NewChildSQL);
    const std::optional<TConnectParams> pg = TestServers::PostgreSQL();
    if (!pg)
        return 1;
    std::deque<TTransactionControl::TAnswer> answers;
    for (const QString& name :
         qEnvironmentVariable("QDB_CHILD_ANSWERS").split(',', Qt::SkipEmptyParts))
        answers.push_back(AnswerNamed(name));
    TMainForm::Services services;
    services.ExecutablePath = ChildRoles::WorkbenchProgram();
    services.ConnectDialog = [&pg](QWidget*) {
        ServerType found = stype::None;
        OpenConnection(ctype::PostgreSQL, pg->User, pg->Password, pg->Server, 0, pg->Database,
                       found, pg->Port);
    };
    services.TransactionQuestion = [&answers](QWidget*, const AnsiString& question) {
        PrintLine("question", QString::fromStdString(question));
        if (answers.empty())
            return TTransactionControl::TAnswer::Keep;
        const TTransactionControl::TAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    };
    {
        // The start's own boxes (the missing tips file of the bare program folder) are told
        // alone; the real boxes show from then on.
        ErrorBox::SetHandler([](const AnsiString& text, const AnsiString&) {
            PrintLine("start box", QString::fromStdString(text));
        });
        TMainForm form(nullptr, services);
        ErrorBox::SetHandler({});
        quit.Watch(&form);
        TShownWatch shown;
        form.show();
        form.findChild<QAction*>("actSQL")->trigger();
        auto* editor = qobject_cast<T_ChildSQL*>(form.MDIArea()->activeSubWindow());
        if (!editor)
            return 1;
        QTest::keyClicks(editor->Editor, qEnvironmentVariable("QDB_CHILD_STATEMENT"));
        QTimer::singleShot(0, editor, [&shown, editor] {
            shown.WatchRunning();
            editor->findChild<QAction*>("actExecute")->trigger();
        });
        PrintLine("state", "shown");
        QApplication::exec();
        PrintLine("state", "ended");
    }
    TDatabaseManager::ReleaseInstance();
    return 0;
});

class QuitDuringWorkOnDisplay : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        pg = TestServers::PostgreSQL();
        if (!pg) {
            if (TestServers::Required())
                FAIL() << "test server missing: PostgreSQL";
            GTEST_SKIP() << "test server not running: PostgreSQL";
        }
        // The cases, and the offscreen and real-display runs of each, may run at once on the
        // same server: each has a table of its own.
        Table = "qdb_quit_" + QGuiApplication::platformName().toLower().toStdString() + "_" +
                QString(Case).toLower().toStdString();
        direct = CreateClientConnection(TClientKind::PostgreSQL, *pg);
        direct->Execute(std::string("DROP TABLE IF EXISTS ") + Table);
        direct->Execute(std::string("CREATE TABLE ") + Table +
                        " (id integer PRIMARY KEY, label text, seen timestamptz DEFAULT now())");
        direct->Execute(std::string("INSERT INTO ") + Table +
                        " (id, label) VALUES (1, 'before'), (2, NULL)");
    }

    // Starts the program running the statement, answering the transaction questions so.
    void StartProgram(const QString& statement, const QString& answers)
    {
        program = std::make_unique<TChildProgram>(
            "main-window-at-work",
            ChildRoles::WorkbenchFolders(folder.path()) +
                QStringList{"QDB_CHILD_STATEMENT=" + statement, "QDB_CHILD_ANSWERS=" + answers});
    }

    void SendQuitSignal() { ::kill(pid_t(program->Process().processId()), SIGTERM); }

    // The lock files left in the program's folders (a tab's, the desktop's).
    QStringList LocksLeft() const
    {
        QStringList left;
        QDirIterator files(folder.path(), {"*.lock"}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            left << files.next();
        return left;
    }

    // The first cell of the query's first row, "<null>" for NULL.
    QString Value(const AnsiString& sql) const
    {
        const auto cursor = direct->Open(sql);
        std::vector<TCellRef> row;
        if (!cursor->Fetch(row))
            return "<no row>";
        return row[0].IsNull ? "<null>" : QString::fromUtf8(row[0].Data, row[0].Size);
    }

    QString Label(int id) const
    {
        return Value(std::string("SELECT label FROM ") + Table +
                     " WHERE id = " + std::to_string(id));
    }

    QString Output() const { return program->Output(); }

    std::optional<TConnectParams> pg;
    void TearDown() override
    {
        if (direct && direct->InTransaction())
            direct->Rollback();
    }

    // What the case is about, named in its table.
    const char* Case = "statement";
    std::string Table;
    std::unique_ptr<TClientConnection> direct;
    QTemporaryDir folder;
    std::unique_ptr<TChildProgram> program;
};

// How the user answers the quit's question about the transaction the run left open.
struct TQuitAnswer {
    const char* Name;
    // One answer a question; after Keep the program stays and a second signal asks again.
    const char* Answers;
    const char* LabelAfter;
};

void PrintTo(const TQuitAnswer& answer, std::ostream* out)
{
    *out << answer.Name;
}

class QuitDuringTheRowsQuestionOnDisplay : public QuitDuringWorkOnDisplay,
                                           public ::testing::WithParamInterface<TQuitAnswer>
{
  protected:
    void SetUp() override
    {
        Case = GetParam().Name;
        QuitDuringWorkOnDisplay::SetUp();
    }
};

} // namespace

TEST_P(QuitDuringTheRowsQuestionOnDisplay, TheTransactionIsSettledAsAnsweredAndTheProgramEnds)
{
    const TQuitAnswer& answer = GetParam();
    StartProgram(
        QString("update %1 set label = 'after' where id = 1").arg(QString::fromStdString(Table)),
        answer.Answers);
    ASSERT_TRUE(program->ReadUntil("box: 1 row will be affected.")) << Output().toStdString();

    SendQuitSignal();
    const int questions = QString(answer.Answers).split(',').size();
    for (int asked = 1; asked <= questions; ++asked) {
        ASSERT_TRUE(program->ReadUntil("question: ")) << Output().toStdString();
        if (asked < questions) {
            // The user kept the program: it stays, the transaction open, until asked again.
            EXPECT_EQ(Label(1), "before") << "nothing was committed";
            EXPECT_EQ(program->Process().state(), QProcess::Running);
            SendQuitSignal();
        }
    }
    ASSERT_TRUE(program->Ended()) << "the program did not end: " << Output().toStdString();

    EXPECT_EQ(program->Process().exitStatus(), QProcess::NormalExit) << Output().toStdString();
    EXPECT_EQ(program->Process().exitCode(), 0);
    EXPECT_EQ(program->Lines().filter("question: ").size(), questions) << Output().toStdString();
    EXPECT_EQ(Label(1).toStdString(), answer.LabelAfter);
    EXPECT_EQ(Label(2).toStdString(), "<null>") << "the other row is as it was";
    EXPECT_TRUE(program->Lines().filter("WARNING").isEmpty())
        << "nothing is sent after the user's answer: " << Output().toStdString();
    EXPECT_EQ(LocksLeft(), QStringList()) << Output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, QuitDuringTheRowsQuestionOnDisplay,
                         ::testing::Values(TQuitAnswer{"Commit", "Commit", "after"},
                                           TQuitAnswer{"Rollback", "Rollback", "before"},
                                           TQuitAnswer{"KeepThenCommit", "Keep,Commit", "after"}),
                         [](const ::testing::TestParamInfo<TQuitAnswer>& info) {
                             return std::string(info.param.Name);
                         });

// A statement waiting for a lock that is never given up is cancelled on the server, its error
// answered, and the program ends; with no transaction open nothing is asked.
TEST_F(QuitDuringWorkOnDisplay, ASignalDuringAStatementCancelsItAndTheProgramEnds)
{
    direct->StartTransaction();
    direct->Execute(std::string("LOCK TABLE ") + Table + " IN ACCESS EXCLUSIVE MODE");
    StartProgram(QString("select label from %1 order by id").arg(QString::fromStdString(Table)),
                 "");
    ASSERT_TRUE(program->ReadUntil("state: running")) << Output().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Value(std::string("SELECT count(*) FROM pg_locks WHERE NOT granted AND "
                                     "relation = '") +
                         Table + "'::regclass") == "1";
        },
        60000))
        << "the statement waits on the server";
    QElapsedTimer sent;
    sent.start();
    SendQuitSignal();
    ASSERT_TRUE(program->Ended()) << "the program did not end: " << Output().toStdString();

    EXPECT_EQ(program->Process().exitStatus(), QProcess::NormalExit) << Output().toStdString();
    EXPECT_EQ(program->Process().exitCode(), 0);
    EXPECT_TRUE(program->Lines().filter("question: ").isEmpty()) << Output().toStdString();
    EXPECT_EQ(program->Lines().filter(QString("box: ") + TStatementWait::CancelledMessage).size(),
              1)
        << Output().toStdString();
    EXPECT_EQ(LocksLeft(), QStringList()) << Output().toStdString();
    std::printf("[ ended    ] %lld ms after the signal\n", static_cast<long long>(sent.elapsed()));
}
