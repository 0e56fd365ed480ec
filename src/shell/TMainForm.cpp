#include "shell/TMainForm.h"

#include <algorithm>
#include <ctime>
#include <random>

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusTipEvent>
#include <QTextStream>
#include <QTimer>

#include "core/ErrorBox.h"
#include "core/TCommandLine.h"
#include "core/TConfig.h"
#include "core/TDatabaseManager.h"
#include "core/TPreferences.h"
#include "dialects/ISQL.h"
#include "editor/TStatusBar.h"
#include "shell/ConnectDialogSeam.h"
#include "shell/TTips.h"
#include "ui_TMainForm.h"

namespace
{
constexpr const char* PreferencesSection = "Environment\\Preferences";
constexpr const char* ToolbarsSection = "Environment\\Toolbars";
constexpr const char* TipsSection = "Environment\\Preferences\\Tips";
// Where the dock positions and visibility of every bar are kept.
constexpr const char* DockStateValue = "DockState";

std::mt19937& TipGenerator()
{
    static std::mt19937 generator;
    return generator;
}

AnsiString ExecutablePath(const AnsiString& given)
{
    return given.empty() ? QCoreApplication::applicationFilePath().toStdString() : given;
}

QStringList ReadLines(QFile& file)
{
    QStringList lines;
    QTextStream stream(&file);
    while (!stream.atEnd())
        lines.append(stream.readLine());
    return lines;
}
} // namespace

TMainForm::TMainForm(QWidget* owner, Services services)
    : QMainWindow(owner), ui(std::make_unique<Ui::TMainForm>()), services_(std::move(services))
{
    ui->setupUi(this);
    StatusBar = ui->StatusBar;
    TimerTransaction = new QTimer(this);
    TimerTransaction->setObjectName("TimerTransaction");
    TimerTransaction->setInterval(3000);
    Tips = new TTips(this);
    connect(Tips, &TTips::CloseDialog, this, &TMainForm::TipsCloseDialog);
    connect(ui->actTips, &QAction::triggered, this, &TMainForm::actTipsExecute);

    TPreferences::Instance()->ProgramFolder =
        TPreferences::FolderOf(ExecutablePath(services_.ExecutablePath));
    ReadWindowState();
    RestoreBars();
    Tips->ShowOnStartup =
        TConfig::Instance()->OpenSection(TipsSection)->ReadBool("ShowOnStartup", true);
    actConnectExecute();
    LoadTips();
}

TMainForm::~TMainForm()
{
    if (!destroyed_) {
        CloseChildWindows();
        FormDestroy();
    }
}

QMdiArea* TMainForm::MDIArea() const
{
    return ui->MDIArea;
}

void TMainForm::ReadWindowState()
{
    switch (TConfig::Instance()->OpenSection(PreferencesSection)->ReadInteger("WindowState", 2)) {
    case 1:
        setWindowState(Qt::WindowMinimized);
        break;
    case 2:
        setWindowState(Qt::WindowMaximized);
        break;
    default:
        setWindowState(Qt::WindowNoState);
    }
}

int TMainForm::WindowStateValue() const
{
    if (isMinimized())
        return 1;
    return isMaximized() ? 2 : 0;
}

void TMainForm::RestoreBars()
{
    const auto visible = [](const char* bar, bool byDefault) {
        return TConfig::Instance()
            ->OpenSection(AnsiString(ToolbarsSection) + "\\" + bar + "\\Options")
            ->ReadBool("Visible", byDefault);
    };
    StatusBar->setVisible(visible("StatusBar", true));
    ui->MDIBar->setVisible(visible("MDIBar", true));
    ui->SideBar->setVisible(visible("SideBar", false));

    // Saved positions come after, so they decide the visibility of the bars they hold.
    TConfig* toolbars = TConfig::Instance()->OpenSection(ToolbarsSection);
    if (toolbars->ValueExists(DockStateValue))
        restoreState(QByteArray::fromBase64(
            QByteArray::fromStdString(toolbars->ReadString(DockStateValue, ""))));
    Theme = TConfig::Instance()->OpenSection(ToolbarsSection)->ReadString("Theme", "OfficeXP");
}

void TMainForm::LoadTips()
{
    const AnsiString path = TPreferences::Instance()->ProgramFolder + "tips.txt";
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ErrorBox::Show("File " + path + " cannot be found.", "Error");
        return;
    }
    Tips->Tips = ReadLines(file);
    TipGenerator().seed(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    ChooseRandomTip();
    if (Tips->ShowOnStartup)
        Tips->Execute(this);
}

void TMainForm::ChooseRandomTip()
{
    const auto count = static_cast<std::mt19937::result_type>(Tips->Tips.size());
    Tips->CurrentTip = count == 0 ? 0 : static_cast<int>(TipGenerator()() % count);
}

void TMainForm::actConnectExecute()
{
    if (services_.ConnectDialog)
        services_.ConnectDialog(this);
    else
        ShowConnectDialog(this);
    LRUEnabled = true;
}

void TMainForm::DisplayHint(const QString& hint)
{
    if (!hint.isEmpty()) {
        StatusBar->SetPanelText(0, hint.toStdString());
        return;
    }
    const auto dialect = TDatabaseManager::Instance()->GetSQL();
    StatusBar->SetPanelText(0, dialect ? dialect->Version : AnsiString());
}

void TMainForm::FormActivate()
{
    // The SQL editor window takes the one file and clears the list, so it opens once.
    if (TCommandLine::Arguments().size() == 1)
        ui->actSQL->trigger();
}

void TMainForm::FormResize()
{
    StatusBar->SetPanelWidth(0, std::max(width() - 310, 100));
}

void TMainForm::TipsCloseDialog()
{
    TConfig::Instance()->OpenSection(TipsSection)->WriteBool("ShowOnStartup", Tips->ShowOnStartup);
}

void TMainForm::actTipsExecute()
{
    ChooseRandomTip();
    Tips->Execute(this);
}

void TMainForm::CloseChildWindows()
{
    const QList<QMdiSubWindow*> windows = ui->MDIArea->subWindowList(QMdiArea::CreationOrder);
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        (*window)->close();
}

void TMainForm::FormDestroy()
{
    destroyed_ = true;
    TConfig::Instance()
        ->OpenSection(PreferencesSection)
        ->WriteInteger("WindowState", WindowStateValue());
    TConfig::Instance()
        ->OpenSection(ToolbarsSection)
        ->WriteString(DockStateValue, saveState().toBase64().toStdString());
    TConfig::Instance()->Close();
}

bool TMainForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    case QEvent::WindowActivate:
        FormActivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}
