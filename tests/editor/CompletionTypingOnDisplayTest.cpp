// A statement typed at human speed, 20, 50 and 90 ms from key to key, reaches the editor as
// typed whatever the completion list does meanwhile: on a real display the keys come from the X
// server (xdotool types them), offscreen a timer hands them to the window as the window system
// would. In half the runs the typist pauses after each "." for longer than the list's delay, so
// the list opens and reads the table's columns from the server while the keys go on coming. Also:
// keys typed while the columns are being read (the catalog held up by a lock) reach the editor
// after the read, and the list stays shut.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include "SQLEditorWindowFixture.h"
#include "childwin/TCompletionProposal.h"
#include "core/access/TCustomConnection.h"
#include "core/client/TClientConnection.h"
#include "core/ui/TStatementWait.h"
#include "dialects/DialectFactory.h"
#include "dialects/ISQL.h"
#include "support/TestServers.h"

namespace
{

const QString Typed = "select c.name from customers c where c.id > 0 order by c.name";
// Longer than the list's delay (100 ms), as a user who stops to read the list.
constexpr int PauseAfterDotMs = 250;

struct TTyping {
    int IntervalMs;
    bool PauseAfterDot;
};

void PrintTo(const TTyping& typing, std::ostream* out)
{
    *out << typing.IntervalMs << " ms" << (typing.PauseAfterDot ? ", pausing after \".\"" : "");
}

// Someone typing into a window; Done once the last key is on its way.
class TTypist
{
  public:
    virtual ~TTypist() = default;
    virtual bool Done() const = 0;
};

// Keys for a window as the window system hands them over: pressed and released one after
// another on a timer, each with its time stamp, also while the program waits in a loop of its
// own.
class TTimedTypist : public TTypist
{
  public:
    TTimedTypist(QWindow* window, const QString& text, const TTyping& typing)
        : window_(window), text_(text), typing_(typing)
    {
        clock_.start();
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] { TypeNext(); });
        timer_.start(typing_.IntervalMs);
    }

    bool Done() const override { return next_ >= text_.size(); }

  private:
    void TypeNext()
    {
        const QChar c = text_[next_++];
        const auto key = static_cast<Qt::Key>(c.isLetter() ? c.toUpper().unicode() : c.unicode());
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(c));
            event.setTimestamp(quint64(clock_.elapsed()) + 1);
            QGuiApplication::sendEvent(window_, &event);
        }
        if (!Done())
            timer_.start(typing_.IntervalMs +
                         (typing_.PauseAfterDot && c == '.' ? PauseAfterDotMs : 0));
    }

    QWindow* window_;
    QString text_;
    TTyping typing_;
    QTimer timer_;
    QElapsedTimer clock_;
    int next_ = 0;
};

// Keys typed on the X server by xdotool into the window that has the keyboard.
class TXdotoolTypist : public TTypist
{
  public:
    TXdotoolTypist(const QString& text, const TTyping& typing)
    {
        const QString xdotool = QStandardPaths::findExecutable("xdotool");
        EXPECT_FALSE(xdotool.isEmpty()) << "xdotool types the keys on the X server";
        QString script;
        QString piece;
        for (int at = 0; at < text.size(); ++at) {
            const QChar c = text[at];
            piece += c;
            const bool pause = c == '.' && typing.PauseAfterDot;
            if (!pause && at < text.size() - 1)
                continue;
            // xdotool waits half its delay after a key's press and half after its release.
            script += QString("'%1' type --delay %2 -- '%3'; ")
                          .arg(xdotool)
                          .arg(2 * typing.IntervalMs)
                          .arg(piece);
            if (pause)
                script += QString("sleep %1; ").arg(PauseAfterDotMs / 1000.0);
            piece.clear();
        }
        process_.start("sh", {"-c", script});
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~TXdotoolTypist() override
    {
        EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardError().toStdString();
    }

    bool Done() const override { return process_.state() == QProcess::NotRunning; }

  private:
    QProcess process_;
};

// The editor window and its table on PostgreSQL; the keys typed as the platform gets them.
class TypingFixture : public SQLEditorWindowFixture
{
  protected:
    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        InstallDialectFactory();
    }
    void TearDown() override
    {
        SQLEditorWindowFixture::TearDown();
        TDatabaseManager::SetDialectFactory(nullptr);
    }

    static AnsiString Platform() { return QGuiApplication::platformName().toStdString(); }

    static void Run(TClientConnection& client, const AnsiString& sql)
    {
        client.Execute(sql);
        if (client.InTransaction())
            client.Commit();
    }

    // The customers table in the schema, which the window's connection browses.
    void Connect(const TConnectParams& params, const AnsiString& schema)
    {
        TCustomConnection maker(TClientKind::PostgreSQL, params);
        maker.Open();
        TClientConnection& client = maker.Client();
        if (schema != "public") {
            Run(client, "drop schema if exists " + schema + " cascade");
            Run(client, "create schema " + schema);
        }
        // Completing "id" or "name" with the first column offered would change them.
        Run(client, "create table " + schema +
                        ".customers (identity_code text, id integer primary key, name_sort text, "
                        "name varchar(80), email text, created_at timestamptz, "
                        "credit numeric(12,2))");
        Run(client, "create table " + schema + ".orders (id integer, customer_id integer)");
        ConnectPostgreSQL(params);
        TDatabaseManager::Instance()->GetCurrent()->SQL->SetCurrentSchema(schema);
    }

    void OpenWithKeyboard()
    {
        OpenWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->Editor->setFocus();
        ASSERT_EQ(window->SynCompletionProposal1->TimerInterval(), 100) << "the delay users have";
    }

    std::unique_ptr<TTypist> StartTyping(const QString& text, const TTyping& typing)
    {
        if (QGuiApplication::platformName() == "xcb")
            return std::make_unique<TXdotoolTypist>(text, typing);
        return std::make_unique<TTimedTypist>(window->windowHandle(), text, typing);
    }

    // Waits for the keys still on their way, and the list's delay after the last one.
    void ExpectText(const QString& expected)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->Editor->text() == expected; }, 3000));
        EXPECT_EQ(window->Editor->text().toStdString(), expected.toStdString());
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    }
};

class CompletionTypingOnDisplay : public TypingFixture,
                                  public ::testing::WithParamInterface<TTyping>
{
};

class CompletionReadTypingOnDisplay : public TypingFixture,
                                      public ::testing::WithParamInterface<int>
{
};

} // namespace

TEST_P(CompletionTypingOnDisplay, EveryKeyReachesTheEditorAsTyped)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    Connect(params, "qct_" + Platform() + "_" + std::to_string(GetParam().IntervalMs) +
                        (GetParam().PauseAfterDot ? "_p" : ""));
    OpenWithKeyboard();
    const std::unique_ptr<TTypist> typist = StartTyping(Typed, GetParam());
    ASSERT_TRUE(QTest::qWaitFor([&] { return typist->Done(); }, 120000));
    ExpectText(Typed);
}

// The catalog is locked from another session when the list starts reading the columns; the
// user types on, the lock goes once the keys are typed, and they all reach the editor in their
// order. Typing long enough, the running box comes meanwhile, and leaves the keys alone.
TEST_P(CompletionReadTypingOnDisplay, KeysTypedWhileTheColumnsAreReadReachTheEditor)
{
    QDB_NEED(server, TestServers::PostgreSQL());
    TConnectParams params = server;
    params.Database = "qct_read_" + Platform() + "_" + std::to_string(GetParam()) + "_" +
                      std::to_string(QCoreApplication::applicationPid());
    {
        TCustomConnection maker(TClientKind::PostgreSQL, server);
        maker.Open();
        Run(maker.Client(), "drop database if exists " + params.Database + " with (force)");
        Run(maker.Client(), "create database " + params.Database);
    }
    Connect(params, "public");
    OpenWithKeyboard();
    QTest::keyClicks(window->Editor, "select c.name from customers c where c");

    TCustomConnection locker(TClientKind::PostgreSQL, params);
    locker.Open();
    locker.Client().StartTransaction();
    locker.Client().Execute("lock table pg_catalog.pg_attribute in access exclusive mode");
    const auto release = [&] {
        if (locker.Client().InTransaction())
            locker.Client().Rollback();
    };
    // While the list waits for the columns, the user types on; then the lock goes. Whatever
    // goes wrong, it goes after a while.
    const QString onward = "id > 0 order by c.name";
    std::unique_ptr<TTypist> typist;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!typist && TStatementWait::Running())
            typist = StartTyping(onward, {GetParam(), false});
        else if (typist && typist->Done())
            release();
    });
    watch.start(10);
    QTimer::singleShot(30000, &watch, release);
    QTest::keyClick(window->Editor, Qt::Key_Period);
    ASSERT_TRUE(QTest::qWaitFor([&] { return typist && typist->Done(); }, 60000))
        << "the list read the columns";
    ExpectText("select c.name from customers c where c." + onward);
    EXPECT_FALSE(window->SynCompletionProposal1->IsOpen())
        << "keys were typed while the list was filled";
    watch.stop();
    release();
    typist.reset();
    CloseWindow();
    TDatabaseManager::ReleaseInstance();
    TCustomConnection maker(TClientKind::PostgreSQL, server);
    maker.Open();
    Run(maker.Client(), "drop database " + params.Database + " with (force)");
}

INSTANTIATE_TEST_SUITE_P(Speeds, CompletionTypingOnDisplay,
                         ::testing::Values(TTyping{20, false}, TTyping{50, false},
                                           TTyping{90, false}, TTyping{20, true}, TTyping{50, true},
                                           TTyping{90, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.IntervalMs) + "ms" +
                                    (info.param.PauseAfterDot ? "PausingAfterDots" : "");
                         });

INSTANTIATE_TEST_SUITE_P(Speeds, CompletionReadTypingOnDisplay, ::testing::Values(20, 50, 90),
                         [](const auto& info) { return std::to_string(info.param) + "ms"; });
