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

#include "core/ui/ErrorBox.h"
#include "shell/TMainForm.h"
#include "shell/TQuitSignals.h"
#include "support/ChildRoles.h"
#include "support/TChildProgram.h"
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
    ChildRoles::TakeWorkbenchFolders();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        PrintLine("warning", message);
    });
    ErrorBox::SetHandler([](const AnsiString& text, const AnsiString&) {
        PrintLine("box", QString::fromStdString(text));
    });
    TMainForm::Services services;
    services.ExecutablePath = ChildRoles::WorkbenchProgram();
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

} // namespace

TEST(QuitOnFullDisks, AFullSettingsDiskIsToldOnceAndTheQuitCompletes)
{
    for (const char* quit : {"close", "signal"}) {
        SCOPED_TRACE(quit);
        TSmallDisk disk(256);
        QDB_NEED_SMALL_DISK(disk);
        const QTemporaryDir elsewhere;
        const QString settings = disk.Path() + "/config/settings.json";
        // The settings on the small disk, the rest elsewhere.
        TChildProgram program("main-window",
                              {"QDB_CHILD_CONFIG=" + disk.Path() + "/config",
                               "QDB_CHILD_DATA=" + elsewhere.path() + "/data/",
                               "QDB_CHILD_PROGRAM=" + elsewhere.path() + "/program/quendralith"});
        ASSERT_TRUE(program.ReadUntil("state: shown")) << program.Output().toStdString();
        disk.Fill();
        if (QByteArray(quit) == "close")
            program.Process().write("close\n");
        else
            ::kill(pid_t(program.Process().processId()), SIGTERM);
        ASSERT_TRUE(program.Ended())
            << "the program did not end: " << program.Output().toStdString();

        EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit)
            << program.Output().toStdString();
        EXPECT_EQ(program.Process().exitCode(), 0);
        // What the start told (the bare program folder's missing tips file) does not count.
        const QStringList atQuit = program.Lines().mid(program.Lines().indexOf("state: shown"));
        const QString told = "warning: Cannot save \"" + settings +
                             "\": No space left on device. The file on disk was left as it was. "
                             "The program goes on; settings changed until the file can be "
                             "written are not kept.";
        EXPECT_EQ(atQuit.filter("Cannot save"), QStringList{told})
            << program.Output().toStdString();
        EXPECT_TRUE(atQuit.filter(QRegularExpression("^box: ")).isEmpty())
            << "no box holds up the quit: " << program.Output().toStdString();
    }
}
