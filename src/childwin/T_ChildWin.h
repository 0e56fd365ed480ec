#pragma once

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <QMdiSubWindow>

#include "core/AnsiString.h"

class QAction;
class QLabel;
class QTimer;
class TClientConnection;
class TDataSet;
class TElidedLabel;
class TManagedConnection;
class TOpeningReads;
struct TPaneShare;
class TStatusBar;

// The frame of every child window: bound for life to the connection that is current when it
// is built, given the main window's status bar, with the database bar across its top and the
// layout hooks. It frees itself when closed, writing its state and layout first.
//
// C++ runs no override from a base constructor, so a window is made in two steps: construct,
// then init(), which runs the hooks; Create does both.
class T_ChildWin : public QMdiSubWindow
{
    Q_OBJECT

  public:
    // statusBar points at the main window's status bar field, read once; either may be null.
    T_ChildWin(QWidget* owner, TStatusBar* const* statusBar);
    ~T_ChildWin() override;

    template <class Window, class... Args> static Window* Create(Args&&... args)
    {
        auto* window = new Window(std::forward<Args>(args)...);
        window->init();
        return window;
    }

    // The second construction step: status panels, caption, database bar, name, layout.
    void init();

    virtual void LoadLayout() {}
    virtual void SaveLayout() {}

    // Where a descendant puts its controls, below the database bar.
    QWidget* ClientArea() const { return clientArea_; }

    // The caption and the database bar name the window's connection; the port is shown only
    // while another connection of the run differs from it by the port alone.
    void ShowConnection();

    static AnsiString ConnectionTitle(const TManagedConnection* connection);
    static AnsiString ConnectionDescription(const TManagedConnection* connection);
    // The name a window of a form gets: the form name while no open window has it, else the
    // form name, "_" and the smallest number from 1 that no open window has.
    static AnsiString FreeWindowName(const AnsiString& formName,
                                     const std::set<AnsiString>& openNames);
    // The child windows alive now, oldest first.
    static std::vector<T_ChildWin*> OpenWindows();

    // The window's class name as its settings and window names know it; a class serving
    // several kinds of window gives each kind's own.
    virtual AnsiString ClassName() const;
    // The form name of a class: its name without the leading "T" ("_ChildSQL").
    AnsiString FormName() const;
    // 0 normal, 1 minimised, 2 maximised.
    int WindowStateValue() const;

    // The databases box is about to choose another database or schema of the window's
    // connection: false keeps the former one (the user kept changes that would be lost).
    virtual bool LeavesDatabase() { return true; }
    // The databases box chose another database or schema of the window's connection.
    virtual void DatabaseChanged() {}

    // What a window whose lists wait for its session says meanwhile, above its controls.
    static constexpr const char* ListsWaitText =
        "The lists of this window wait for the session: the rows of a result are still to be "
        "read on it. They are read once that result has ended or been stopped.";

    // What the window last told in status panel 0 of its own work, shown there again while it
    // is the active window and no hint shows; empty when it has nothing standing.
    virtual AnsiString StandingOutcome() const { return {}; }

    // Gives the keyboard to the window's first control: a new window takes the user's typing
    // at once, not the control that had it before.
    void TakeKeyboard();

    // Whether the window may close now: a window holding work it cannot keep asks the user
    // first; false keeps it open (and the program with it, when it is quitting).
    virtual bool FormCloseQuery() { return true; }
    void FormClose();
    void FormDestroy();
    void miHideClick();

    TManagedConnection* const Connection;
    TStatusBar* const StatusBar;

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A step of the window's own that waits for a free session (TStatementWait::WhenFree):
    // none once the window has closed, since its deletion may come during the step's wait.
    void WhenFree(QTimer& timer, const std::function<void()>& step);
    // A result of the closing window still streaming is stopped on the server at once, so
    // that its statement neither runs on nor holds locks for a window no longer there.
    void LeaveResult(TDataSet* data);
    // A list the window opens with: read now, or, while a result of the user's still streams on
    // the session (its rest would be read first), once that result has ended or been stopped
    // (TOpeningReads); meanwhile the window says that its lists wait for the session
    // (ListsWaitText).
    void ReadOpeningList(std::function<void()> read);
    // The control that takes the keyboard when the window opens; by default the first one in
    // tab order that is shown and enabled.
    virtual QWidget* FirstControl() const;

    // A new action of the window, named for the tests and the key settings, its hint shown as
    // tool tip and status tip.
    QAction* NewAction(const char* name, const QString& caption, const QString& hint);

    // "WindowsData\" + the class name, where the layout values live.
    AnsiString LayoutSection() const;
    // A layout value only when stored, raised to the minimum; nothing is written when missing.
    std::optional<int> ReadLayoutValue(const AnsiString& name, int minimum = 20) const;
    void WriteLayoutValue(const AnsiString& name, int value) const;
    // The bottom pane's size ("BottomPanel") is kept with the room it was set in: at that room it
    // comes back to the pixel.
    std::optional<int> ReadBottomRoom() const;
    void WriteBottomShare(const TPaneShare& share) const;
    // Status panels 1 to 4 belong to the working child window; a new or closing one clears them.
    void BlankChildPanels();

    TElidedLabel* pnlDatabase = nullptr;
    QAction* TBXItemHideTopBar = nullptr;

  private:
    // The session of the window's connection as it is now; none without a connection.
    TClientConnection* Session() const;

    QWidget* clientArea_ = nullptr;
    // Says, while they wait, that the window's lists wait for the session.
    QLabel* listsWait_ = nullptr;
    TOpeningReads* openingReads_ = nullptr;
    // The form's own caption, before the connection's title.
    QString formCaption_;
    bool destroyed_ = false;
};
