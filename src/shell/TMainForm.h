#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>

#include "core/AnsiString.h"

namespace Ui
{
class TMainForm;
}

class QMdiArea;
class QTimer;
class TStatusBar;
class TTips;

// The frame window: built before it is shown (program folder, window state, bars, the
// start-up connect dialog, the tip of the day), owner of the status bar that every window
// writes to, and the last window to go at exit.
class TMainForm : public QMainWindow
{
    Q_OBJECT

  public:
    // What the frame reaches outside itself; tests give their own.
    struct Services {
        // The program's path; empty for the running executable.
        AnsiString ExecutablePath;
        // The start-up connect dialog; empty for the real one.
        std::function<void(QWidget*)> ConnectDialog;
    };

    explicit TMainForm(QWidget* owner = nullptr, Services services = {});
    // Closes the child windows newest first, each writing its own state, then FormDestroy.
    ~TMainForm() override;

    void DisplayHint(const QString& hint);
    void FormActivate();
    void FormResize();
    void FormDestroy();
    void TipsCloseDialog();
    void actTipsExecute();
    void actConnectExecute();

    QMdiArea* MDIArea() const;
    // Handed by address to every child window.
    TStatusBar* StatusBar = nullptr;
    QTimer* TimerTransaction = nullptr;
    TTips* Tips = nullptr;
    // False until the first connect action has ended.
    bool LRUEnabled = false;
    // The visual theme in force.
    AnsiString Theme;

  protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ReadWindowState();
    void RestoreBars();
    void LoadTips();
    void ChooseRandomTip();
    void CloseChildWindows();
    int WindowStateValue() const;

    std::unique_ptr<Ui::TMainForm> ui;
    Services services_;
    bool destroyed_ = false;
};
