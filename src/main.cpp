#include "core/TCommandLine.h"
#include "core/TDatabaseManager.h"
#include "core/T_dlgGlobals.h"
#include "dialects/DialectFactory.h"
#include "shell/TAboutBox.h"
#include "shell/TApplication.h"
#include "shell/TMainForm.h"

namespace
{
std::vector<AnsiString> ProgramArguments()
{
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    std::vector<AnsiString> kept;
    for (const QString& argument : arguments)
        kept.push_back(argument.toStdString());
    return kept;
}

void SetWindowIcon()
{
    const TImageList& pictures = T_dlgGlobals::Instance().PngImageList;
    QApplication::setWindowIcon(pictures.Icon(pictures.IndexOf("Sql editor")));
}
} // namespace

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    InstallDialectFactory();
    TCommandLine::Keep(ProgramArguments());
    SetWindowIcon();
    {
        // The main window goes last of the windows: it closes its children first, then
        // writes its own state and closes the settings store.
        TMainForm mainForm;
        new TAboutBox(&mainForm);
        mainForm.show();
        application.exec();
    }
    // Everything the connections hold goes after the windows that use them.
    TDatabaseManager::ReleaseInstance();
    return 0;
}
