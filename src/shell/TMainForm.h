#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QMainWindow>

#include "core/AnsiString.h"
#include "shell/TChildFactories.h"
#include "shell/TDesktopState.h"
#include "shell/TTransactionControl.h"

namespace Ui
{
class TMainForm;
}

class QAction;
class QComboBox;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class QUrl;
class TManagedConnection;
class TStatusBar;
class TTips;
class TWindowMenu;
class T_ChildWin;

// The frame window: built before it is shown (program folder, window state, bars, the
// start-up connect dialog, the tip of the day), owner of the status bar that every window
// writes to, of the commands that open the child windows and of the connection and
// transaction controls, and the last window to go at exit.
class TMainForm : public QMainWindow
{
    Q_OBJECT

  public:
    // What the frame reaches outside itself; tests give their own.
    struct Services {
        // The program's path; empty for the running executable.
        AnsiString ExecutablePath;
        // The connect dialog; empty for the real one.
        std::function<void(QWidget*)> ConnectDialog;
        // Asks for the password of a saved login that keeps none; false when the user
        // cancels. Empty for the masked one-line prompt.
        std::function<bool(QWidget* owner, AnsiString& password)> PasswordPrompt;
        // Opens a help page or documentation address on the desktop; false when nothing
        // could open it. Empty for the desktop's own handler.
        std::function<bool(const QUrl&)> OpenUrl;
        // Asks whether to commit, roll back or keep an open transaction before its
        // connection closes. Empty for a Yes / No / Cancel message box.
        std::function<TTransactionControl::TAnswer(QWidget* owner, const AnsiString& question)>
            TransactionQuestion;
    };

    explicit TMainForm(QWidget* owner = nullptr, Services services = {});
    // Closes the child windows newest first, each writing its own state, then FormDestroy.
    ~TMainForm() override;

    void DisplayHint(const QString& hint);
    void FormActivate();
    void FormDestroy();
    void TipsCloseDialog();
    void actTipsExecute();

    // Connections
    void actConnectExecute();
    void FillRecentConnections();
    void UpdateConnectionActions();
    void TBXcbLRUChange(const QString& text);
    void TBXcbDatabasesChange(const QString& name);
    void actTransactionStartExecute();
    void actTransactionCommitExecute();
    void actTransactionRollbackExecute();
    void TimerTransactionTimer();

    // Child-window factories: each opens a new window bound to the current connection, or
    // returns nullptr while no factory is registered for its kind.
    T_ChildWin* CreateChildSQL();
    T_ChildWin* CreateChildTables();
    T_ChildWin* CreateChildIndexes();
    T_ChildWin* CreateChildConstraints();
    T_ChildWin* CreateChildObjects();
    T_ChildWin* CreateChildJavaObjects();
    T_ChildWin* CreateChildUsers();
    T_ChildWin* CreateChildSessions();
    T_ChildWin* CreateChildTablespaces();
    T_ChildWin* CreateChildSynonyms();
    T_ChildWin* CreateChildDBLinks();
    T_ChildWin* CreateChildJobs();
    T_ChildWin* CreateChildDomains();
    T_ChildWin* CreateChildDirectories();
    T_ChildWin* CreateChildERDiagrams();
    T_ChildWin* CreateChildExport();
    T_ChildWin* CreateChild(ChildKind kind);
    void SetupChildWindow(T_ChildWin* window);

    // Tools, help and exit
    void actOptionsExecute();
    void actDateTimeExecute();
    void actGuidExecute();
    void actViewCustomizeExecute();
    void actHelpExecute();
    void actAboutExecute();
    void actExitExecute();

    // Windows
    void WindowCascadeActExecute();
    void WindowTileHorizontalActExecute();
    void WindowTileVerticalActExecute();
    void WindowMinimizeAllActExecute();
    void WindowCloseAllActExecute();
    void WindowCloseAllActUpdate();

    // Bars
    void actViewSideBarExecute();
    void actViewStandardToolBarExecute();
    void actViewAdditionalToolbarExecute();
    void actViewDBAToolbarExecute();
    void actViewWindowBarExecute();
    void actViewMDIBarExecute();
    void actViewStatusBarExecute();

    QMdiArea* MDIArea() const;
    // The five command bars whose stored button layouts are read back at start.
    QList<QToolBar*> CustomizableBars() const;
    // The top dock's menu: the bar toggles and Customize.
    QMenu* createPopupMenu() override;

    // Handed by address to every child window.
    TStatusBar* StatusBar = nullptr;
    QTimer* TimerTransaction = nullptr;
    TTips* Tips = nullptr;
    QComboBox* TBXcbLRU = nullptr;
    QComboBox* TBXcbDatabases = nullptr;
    // The recent-connections box ignores its changes while false: until the first connect
    // action has ended and during every connect.
    bool LRUEnabled = false;
    // The visual theme in force.
    AnsiString Theme;

  signals:
    // The first showing is over, the saved desktop reopened.
    void Shown();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Leaving the program settles every open transaction first; Cancel keeps the program.
    void closeEvent(QCloseEvent* event) override;
    // Tab goes round the window's own bars and boxes, not into a child window.
    bool focusNextPrevChild(bool next) override;

  private:
    void ReadWindowState();
    void ShowSettingsNotices();
    void RestoreBars();
    void LoadTips();
    void ChooseRandomTip();
    int WindowStateValue() const;

    void SetImages();
    void ConnectCommands();
    void ConnectWindowCommands();
    void ConnectBarToggles();
    void ConnectHelpCommands();
    void AddConnectionBoxes();
    // The workspace behind the windows in the theme's colour, again at every theme change.
    void FollowThemeInWorkspace();

    QAction* Action(const char* name) const;
    // The entry a box shows: its place and its text. The place tells apart entries of one text
    // (two logins of one user and host that have not connected yet name no server kind).
    struct TShownEntry {
        int Index = -1;
        QString Text;
    };
    // Selects an entry of a box; when another entry than the shown one is shown the box's
    // change handler runs, as for a choice of the user. A change that fails leaves the box on
    // the entry it showed.
    void SelectEntry(QComboBox* box, TShownEntry& shown, int index,
                     void (TMainForm::*change)(const QString&));
    void FillDatabases();
    // The databases box shows the schema or database the current connection browses; false
    // when it lists none by that name.
    bool ShowBrowsedSchema();
    std::vector<T_ChildWin*> WindowsOfCurrentConnection() const;
    void ShowWindowsConnections();
    // False when a window of the current connection keeps the database it shows.
    bool WindowsLeaveDatabase() const;
    bool AskPassword(AnsiString& password);
    bool OpenUrl(const QUrl& address) const;
    void OpenOnlineHelp(const char* server);

    void RunTransactionStep(void (TTransactionControl::*step)(TManagedConnection*));
    void ShowTransactionState();
    // Status panel 0 while no hint shows: the active window's standing outcome, else the
    // current connection's server version.
    void ShowStandingStatus();
    // False when the user keeps the connection's open transaction: it must not be closed.
    bool SettleTransaction(TManagedConnection* connection);
    TTransactionControl::TAnswer AskAboutTransaction(const AnsiString& question);

    void ToggleBar(QAction* toggle, QWidget* bar, const char* barName);

    std::unique_ptr<Ui::TMainForm> ui;
    Services services_;
    TTransactionControl transactions_;
    TShownEntry shownRecent_;
    TShownEntry shownDatabase_;
    TWindowMenu* windows_ = nullptr;
    // Shows the settings notices that come while the program runs.
    QTimer* noticesTimer_ = nullptr;
    // The open child windows, written at close and reopened at the first showing.
    std::unique_ptr<TDesktopState> desktop_;
    // The bars' layout as the program showed it, to tell whether the user changed it.
    QByteArray shownBarLayout_;
    bool destroyed_ = false;
    // Past the close's last question: notices go to the error output only.
    bool ending_ = false;
    bool shown_ = false;
    // The saved desktop has been reopened (or was not kept): a file named on the command line
    // may open in an editor window of its own from now on.
    bool desktopReopened_ = false;
};
