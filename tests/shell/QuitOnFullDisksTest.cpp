// Leaving the program where its folders are full: the settings that cannot be written are told
// once and the quit completes, by the window's close and by a quit signal alike. The program
// runs as a second process (this test program in a child role), so that a crash at its end
// shows as the crash it is.
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QWindow>

#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "shell/TMainForm.h"
#include "shell/TQuitSignals.h"
#include "support/ChildRoles.h"
#include "support/TSmallDisk.h"

namespace
{

void PrintLine(const char* kind, const QString& text)
{
    std::printf("%s: %s\n", kind, qPrintable(QString(text).replace('\n', ' ')));
    std::fflush(stdout);
}

// The main window on the folders it is given, its boxes and warnings told on standard output.
// It says "shown", then quits at a signal or at the line "close" (what Alt+F4 or the title bar's
// close button has the window system send).
const bool mainWindowRegistered = ChildRoles::Register("main-window", [] {
    TSettingsStore::SetFolder(qEnvironmentVariable("QDB_CHILD_CONFIG").toStdString());
    TPreferences::Instance()->UserFolder = qEnvironmentVariable("QDB_CHILD_DATA").toStdString();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        PrintLine("warning", message);
    });
    ErrorBox::SetHandler([](const AnsiString& text, const AnsiString&) {
        PrintLine("box", QString::fromStdString(text));
    });
    TMainForm::Services services;
    services.ExecutablePath = qEnvironmentVariable("QDB_CHILD_PROGRAM").toStdString();
    services.ConnectDialog = [](QWidget*) {};
    TMainForm form(nullptr, services);
    TQuitSignals quit(&form);
    // Shown once the desktop is reopened, from the event loop after the window shows.
    QObject::connect(&form, &TMainForm::Shown, [] { PrintLine("state", "shown"); });
    form.show();
    QSocketNotifier orders(0, QSocketNotifier::Read);
    QObject::connect(&orders, &QSocketNotifier::activated, &form, [&form] {
        char line[64] = {};
        if (std::fgets(line, sizeof line, stdin) && QByteArray(line).trimmed() == "close") {
            QCloseEvent close;
            QApplication::sendEvent(form.windowHandle(), &close);
        }
    });
    QApplication::exec();
    return 0;
});

struct TEnded {
    QProcess::ExitStatus Status = QProcess::CrashExit;
    int Code = -1;
    QStringList Lines;
};

TEnded WaitForEnd(QProcess& program)
{
    program.closeWriteChannel();
    program.waitForFinished(-1);
    TEnded ended{program.exitStatus(), program.exitCode(), {}};
    for (const QByteArray& line : program.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            ended.Lines.append(QString::fromUtf8(line));
    return ended;
}

} // namespace

TEST(QuitOnFullDisks, AFullSettingsDiskIsToldOnceAndTheQuitCompletes)
{
    for (const char* quit : {"close", "signal"}) {
        SCOPED_TRACE(quit);
        TSmallDisk disk(256);
        QDB_NEED_SMALL_DISK(disk);
        const QTemporaryDir elsewhere;
        const QString settings = disk.Path() + "/config/settings.json";
        const auto program = ChildRoles::Start(
            "main-window", {"QDB_CHILD_CONFIG=" + disk.Path() + "/config",
                            "QDB_CHILD_DATA=" + elsewhere.path() + "/data/",
                            "QDB_CHILD_PROGRAM=" + elsewhere.path() + "/program/quendralith"});
        QString line;
        do
            line = ChildRoles::ReadLine(*program);
        while (!line.isEmpty() && line != "state: shown");
        ASSERT_EQ(line, "state: shown");
        disk.Fill();
        if (QByteArray(quit) == "close")
            program->write("close\n");
        else
            ::kill(pid_t(program->processId()), SIGTERM);
        const TEnded ended = WaitForEnd(*program);

        EXPECT_EQ(ended.Status, QProcess::NormalExit) << ended.Lines.join('\n').toStdString();
        EXPECT_EQ(ended.Code, 0);
        const QString told = "warning: Cannot save \"" + settings +
                             "\": No space left on device. The file on disk was left as it was. "
                             "The program goes on; settings changed until the file can be "
                             "written are not kept.";
        EXPECT_EQ(ended.Lines.filter("Cannot save"), QStringList{told})
            << ended.Lines.join('\n').toStdString();
        EXPECT_TRUE(ended.Lines.filter(QRegularExpression("^box: ")).isEmpty())
            << "no box holds up the quit: " << ended.Lines.join('\n').toStdString();
    }
}
