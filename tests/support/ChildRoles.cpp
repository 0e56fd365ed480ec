/*
 * Keeps a process-wide table of named roles and lets the test program run itself again in one of
 * them. At start-up, main calls RunFromArguments, which plays the named role when the role
 * argument is present. Start relaunches the same executable with that argument and extra
 * environment variables, and ReadLine takes its replies line by line. The workbench helpers send
 * folder paths through environment variables, which the child reads back with TakeWorkbenchFolders
 * and WorkbenchProgram.
 */
#include "ChildRoles.h"

#include <cstring>
#include <map>
#include <string>

#include <QCoreApplication>

#include "core/settings/TLoginManager.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"

namespace
{
constexpr const char* RoleArgument = "--child-role=";

// A function-local static is built on first use, so static registrations from other source files
// find the map ready whatever their initialisation order.
std::map<std::string, ChildRoles::Role>& Roles()
{
    static std::map<std::string, ChildRoles::Role> roles;
    return roles;
}
} // namespace

bool ChildRoles::Register(const char* name, Role role)
{
    // A second registration under the same name replaces the first.
    Roles()[name] = std::move(role);
    return true;
}

std::optional<int> ChildRoles::RunFromArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], RoleArgument, std::strlen(RoleArgument)) == 0) {
            const auto role = Roles().find(argv[i] + std::strlen(RoleArgument));
            // Only the first role argument counts; an unregistered name exits with 2 without
            // running anything.
            return role == Roles().end() ? 2 : role->second();
        }
    return std::nullopt;
}

std::unique_ptr<QProcess> ChildRoles::Start(const char* name, const QStringList& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments({QString(RoleArgument) + name});
    process->setEnvironment(QProcess::systemEnvironment() + environment);
    // The child's standard error goes straight to this program's, so ReadLine sees only its
    // standard output.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start();
    return process;
}

QString ChildRoles::ReadLine(QProcess& process)
{
    // A loaded machine may take its time; only the child's end stops the wait.
    while (!process.canReadLine() && process.state() != QProcess::NotRunning)
        process.waitForReadyRead(1000);
    return QString::fromUtf8(process.readLine()).trimmed();
}

QStringList ChildRoles::WorkbenchFolders(const QString& below)
{
    return {"QDB_CHILD_CONFIG=" + below + "/config", "QDB_CHILD_DATA=" + below + "/data/",
            "QDB_CHILD_PROGRAM=" + below + "/program/quendralith"};
}

void ChildRoles::TakeWorkbenchFolders()
{
    TSettingsStore::SetFolder(qEnvironmentVariable("QDB_CHILD_CONFIG").toStdString());
    TPreferences::Instance()->UserFolder = qEnvironmentVariable("QDB_CHILD_DATA").toStdString();
    TLoginManager::SetSecretStore(nullptr);
}

std::string ChildRoles::WorkbenchProgram()
{
    return qEnvironmentVariable("QDB_CHILD_PROGRAM").toStdString();
}
