// A connect whose client library connects in one blocking call (Firebird's) cannot be stopped:
// the running box's Cancel says so at once and names the time it ends by (the "ConnectTimeout"
// setting), and offers no Disconnect, which would wait just as long; the connect then ends by
// that timeout. A connect that can be stopped (PostgreSQL's) is stopped by Cancel as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/EDatabaseError.h"
#include "core/access/Connect.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/TStatementWait.h"
#include "dialects/DialectFactory.h"
#include "support/TSilentServer.h"
#include "support/TWaitWatch.h"

namespace
{

constexpr int TimeoutSeconds = 6;

// What the box showed once the user pressed Cancel in it.
struct TCancelSeen {
    bool Pressed = false;
    QString StateRightAfter;
    bool ButtonEnabledAfter = true;
    bool DisconnectOffered = false;
    qint64 PressedAtMs = -1;
};

class UnstoppableConnectOnDisplay : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings.isValid());
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder(settings.path().toStdString());
        TDatabaseManager::ReleaseInstance();
        InstallDialectFactory();
        TConfig::Instance()
            ->OpenSection("Environment\\Preferences")
            ->WriteInteger("ConnectTimeout", TimeoutSeconds);
        SetConnectWait(&TStatementWait::RunConnect);
    }

    void TearDown() override
    {
        SetConnectWait({});
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder("");
    }

    // Connects as the connect dialog does while a watch presses Cancel in the running box as
    // soon as it is on the screen and reads it then and later; the connect's error message.
    AnsiString ConnectAndCancel(ConnectionType type, const AnsiString& server, int port)
    {
        QElapsedTimer clock;
        clock.start();
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* box = ShownRunningBox();
            if (!box)
                return;
            auto* button = box->findChild<QPushButton*>("btnCancel");
            if (!seen.Pressed) {
                seen.Pressed = true;
                seen.PressedAtMs = clock.elapsed();
                QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                const auto* state = box->findChild<QLabel*>("lblState");
                seen.StateRightAfter = state->isVisible() ? state->text() : QString();
                seen.ButtonEnabledAfter = button->isEnabled();
                return;
            }
            seen.DisconnectOffered = seen.DisconnectOffered || button->text() == "Disconnect";
        });
        watch.start();
        ServerType found = stype::Other;
        AnsiString message = "(connected)";
        try {
            OpenConnection(type, "SYSDBA", "masterkey", server, 0, "", found, port);
        } catch (const EDatabaseError& error) {
            message = error.Message();
        }
        endedAtMs = clock.elapsed();
        watch.stop();
        return message;
    }

    QTemporaryDir settings;
    TCancelSeen seen;
    qint64 endedAtMs = -1;
};

} // namespace

TEST_F(UnstoppableConnectOnDisplay, CancelOnAFirebirdConnectSaysAtOnceItEndsByItsTimeout)
{
    const TSilentServer silent;
    const AnsiString message = ConnectAndCancel(
        ctype::Firebird, "127.0.0.1/" + std::to_string(silent.Port()) + ":/nowhere/quiet.fdb", 0);

    ASSERT_TRUE(seen.Pressed) << "the running box came up";
    EXPECT_EQ(seen.StateRightAfter.toStdString(),
              "This connect cannot be stopped: it ends by its timeout of " +
                  std::to_string(TimeoutSeconds) + " seconds.");
    EXPECT_FALSE(seen.ButtonEnabledAfter) << "nothing more to press";
    EXPECT_FALSE(seen.DisconnectOffered) << "a Disconnect would wait as long";
    EXPECT_NE(message, "(connected)");
    EXPECT_EQ(message.find('\n'), AnsiString::npos) << message;
    EXPECT_GE(endedAtMs, (TimeoutSeconds - 1) * 1000) << "it ended by its timeout";
    EXPECT_FALSE(ShownRunningBox());
    EXPECT_FALSE(TStatementWait::Running());
}

TEST_F(UnstoppableConnectOnDisplay, CancelOnAPostgreSQLConnectStopsItAtOnce)
{
    const TSilentServer silent;
    const AnsiString message = ConnectAndCancel(ctype::PostgreSQL, "127.0.0.1", silent.Port());

    ASSERT_TRUE(seen.Pressed);
    EXPECT_TRUE(seen.StateRightAfter.isEmpty()) << seen.StateRightAfter.toStdString();
    EXPECT_EQ(message,
              "The connect to 127.0.0.1:" + std::to_string(silent.Port()) + " was cancelled.");
    EXPECT_LT(endedAtMs, (TimeoutSeconds - 1) * 1000) << "stopped before its timeout";
}
