#include <QFileInfo>

#include "Diagrams/T_ChildERDiagrams.h"
#include "browser/T_ChildConstraints.h"
#include "browser/T_ChildDBLinks.h"
#include "browser/T_ChildDomains.h"
#include "browser/T_ChildExport.h"
#include "browser/T_ChildIndexes.h"
#include "browser/T_ChildJavaObjects.h"
#include "browser/T_ChildJobs.h"
#include "browser/T_ChildObjectList.h"
#include "browser/T_ChildObjects.h"
#include "browser/T_ChildSessions.h"
#include "browser/T_ChildTables.h"
#include "browser/T_ChildTablespaces.h"
#include "browser/T_ChildUsers.h"
#include "browser/T_dlgJob.h"
#include "core/access/TDatabaseManager.h"
#include "core/client/TRequestThreads.h"
#include "core/settings/TCommandLine.h"
#include "core/ui/TDM.h"
#include "core/ui/T_dlgGlobals.h"
#include "dialects/DialectFactory.h"
#include "editor/T_ChildSQL.h"
#include "shell/TAboutBox.h"
#include "shell/TApplication.h"
#include "shell/TChildFactories.h"
#include "shell/TDemoDatabase.h"
#include "shell/TMainForm.h"
#include "shell/TQuitSignals.h"
#include "shell/TStartProbe.h"
#include "shell/TToolDialogs.h"
#include "shell/T_EnvirForm.h"

namespace
{
std::vector<AnsiString> ProgramArguments()
{
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    std::vector<AnsiString> kept;
    // Files named from the folder the program started in, kept by their whole path: the
    // desktop reopens them from anywhere.
    for (const QString& argument : arguments)
        kept.push_back(QFileInfo(argument).absoluteFilePath().toStdString());
    return kept;
}

void SetWindowIcon()
{
    const TImageList& pictures = T_dlgGlobals::Instance().PngImageList;
    QApplication::setWindowIcon(pictures.Icon(pictures.IndexOf("Sql editor")));
}

// The child windows and tools built so far; the main window's commands for the others open
// nothing.
// The child windows built so far (the main window's commands for the others open nothing),
// and the job dialog behind every DDL dialog's Schedule button.
void RegisterChildWindows()
{
    TChildFactories::Register(ChildKind::SQL, NewChildSQL);
    TChildFactories::Register(ChildKind::Tables, CreateChildTables);
    TChildFactories::RegisterWindow<T_ChildIndexes>(ChildKind::Indexes);
    TChildFactories::RegisterWindow<T_ChildConstraints>(ChildKind::Constraints);
    TChildFactories::RegisterWindow<T_ChildDomains>(ChildKind::Domains);
    TToolDialogs::Register(ToolDialog::EnvironmentOptions, ShowEnvironmentOptions);
    TChildFactories::Register(ChildKind::ERDiagrams, CreateChildERDiagrams);
    TChildFactories::Register(ChildKind::Objects, CreateChildObjects);
    TChildFactories::Register(ChildKind::Users, CreateChildUsers);
    TChildFactories::RegisterWindow<T_ChildObjectList>(ChildKind::Synonyms,
                                                       T_ChildObjectList::Synonyms);
    TChildFactories::RegisterWindow<T_ChildDBLinks>(ChildKind::DBLinks);
    TChildFactories::RegisterWindow<T_ChildObjectList>(ChildKind::Directories,
                                                       T_ChildObjectList::Directories);
    TChildFactories::RegisterWindow<T_ChildJobs>(ChildKind::Jobs);
    TChildFactories::RegisterWindow<T_ChildTablespaces>(ChildKind::Tablespaces);
    T_dlgJob::InstallAsScheduler();
    TChildFactories::Register(ChildKind::Sessions, CreateChildSessions);
    TChildFactories::Register(ChildKind::JavaObjects, CreateChildJavaObjects);
    TChildFactories::RegisterWindow<T_ChildExport>(ChildKind::Export);
}
} // namespace

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    TQuitSignals quitSignals;
    TStartProbe* probe = TStartProbe::FromEnvironment(&application);
    InstallDialectFactory();
    RegisterChildWindows();
    TDM::Instance();
    TCommandLine::Keep(ProgramArguments());
    SetWindowIcon();
    // A newcomer finds a ready login for a small demo database, made while the program starts.
    TDemoDatabase demo;
    demo.SeedOnFirstRun();
    {
        // The main window goes last of the windows: it closes its children first, then
        // writes its own state and closes the settings store.
        TMainForm mainForm;
        new TAboutBox(&mainForm);
        quitSignals.Watch(&mainForm);
        if (probe)
            probe->Watch(&mainForm);
        // A quit signal during the start-up connect dialog ends the program there.
        if (!quitSignals.Requested()) {
            mainForm.show();
            // A quit that came while the desktop was being reopened may have closed it already.
            if (mainForm.isVisible())
                application.exec();
        }
    }
    // Everything the connections hold goes after the windows that use them.
    TDatabaseManager::ReleaseInstance();
    return TRequestThreads::ProgramEnds(0);
}
