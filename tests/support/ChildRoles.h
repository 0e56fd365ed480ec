#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QProcess>
#include <QStringList>

// A second running program for tests of what two programs on one data folder do: the test
// program starts itself again with "--child-role=<name>", and its main then plays the role
// registered under that name (reading its orders on standard input, reporting on standard
// output) instead of running the tests.
namespace ChildRoles
{
using Role = std::function<int()>;

// For a static registration in the test's source: true.
bool Register(const char* name, Role role);
// The role's exit code when the arguments ask for one.
std::optional<int> RunFromArguments(int argc, char** argv);
// This test program started in the role, with these variables added to its environment.
std::unique_ptr<QProcess> Start(const char* name, const QStringList& environment);
// The next line the process writes, without its line end; empty when it ends first.
QString ReadLine(QProcess& process);

// For starting a child that plays the workbench: the variables naming its folders below this one
// (settings, user data, and where its program stands).
QStringList WorkbenchFolders(const QString& below);
// In that child: takes the folders those variables name, logins kept without the desktop's
// secret store.
void TakeWorkbenchFolders();
// In that child: where its program stands.
std::string WorkbenchProgram();
} // namespace ChildRoles
