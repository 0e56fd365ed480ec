#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "shell/TStartProbe.h"
#include "support/TUnloadableLibraries.h"

// The program links no server's client library: on a machine where none of them can be
// loaded it still starts on a fresh profile (the demo database it begins to make in the
// background fails without harm) and shows its main window.
TEST(ProgramStart, ShowsItsWindowWhenNoClientLibraryCanBeLoaded)
{
    const TUnloadableLibraries libraries(
        {"libpq.so.5", "libmariadb.so.3", "libfbclient.so.2", "libodbc.so.2"});
    const QTemporaryDir profile;
    QProcess program;
    program.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath("../quendralith"));
    program.setEnvironment(QProcess::systemEnvironment() +
                           QStringList{libraries.Variable(), "QT_QPA_PLATFORM=offscreen",
                                       "QUENDRALITH_CONFIG_DIR=" + profile.path() + "/config",
                                       "XDG_DATA_HOME=" + profile.path() + "/data",
                                       QString(TStartProbe::Switch) + "=cancel"});
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    // A loaded machine may take its time; only the program's end stops the wait.
    while (!program.canReadLine() && program.state() != QProcess::NotRunning)
        program.waitForReadyRead(1000);
    EXPECT_EQ(program.readLine().trimmed(), "shown 0");
    program.waitForFinished(-1);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}
