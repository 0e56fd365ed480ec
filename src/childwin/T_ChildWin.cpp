/*
 * Base MDI child window for one database connection. The constructor builds a frame holding the
 * connection bar, the lists-wait note and an empty client area, and registers the window in a
 * process-wide list. init() runs after the descendant's constructor: it names the window uniquely
 * among the open windows, captions it with the connection and restores its layout. Closing runs
 * FormClose and then FormDestroy once; FormDestroy saves the state and layout and sets destroyed_.
 * Once destroyed_ is set, WhenFree and ReadOpeningList drop their deferred work. The session
 * helpers stop unread results, and the layout values live in a config section named after the
 * class.
 */
#include "childwin/T_ChildWin.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "childwin/TStatusBar.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/data/TDataSet.h"
#include "core/settings/TConfig.h"
#include "core/settings/TEnvironmentChanges.h"
#include "core/text/ColorContrast.h"
#include "core/text/ColorValues.h"
#include "core/text/TServerAddress.h"
#include "core/ui/AccessibleNames.h"
#include "core/ui/Guarded.h"
#include "core/ui/TElidedLabel.h"
#include "core/ui/TOpeningReads.h"
#include "core/ui/TSplitterPanes.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"

namespace
{
constexpr const char* PreferencesSection = "Environment\\Preferences";

// A function-local static registry: the constructor appends each window, the destructor erases it,
// and OpenWindows returns a copy.
std::vector<T_ChildWin*>& LiveWindows()
{
    static std::vector<T_ChildWin*> windows;
    return windows;
}

// The server's own version text can be longer than a small screen is wide: the bar shows what
// its window's width holds, the rest in its tool tip.
TElidedLabel* NewDatabaseBar(QWidget* parent)
{
    auto* bar = new TElidedLabel(parent);
    bar->SetFullText(" <no connection>");
    bar->setObjectName("pnlDatabase");
    bar->setFixedHeight(21);
    bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->setAutoFillBackground(true);
    return bar;
}

// The application workspace colour with the caption text colour, made darker where the
// theme's workspace is too light for white text; set again at every theme change.
void ColourDatabaseBar(QLabel* bar)
{
    const QColor workspace = Colors::ToQColor(Colors::clAppWorkSpace);
    QPalette colors = bar->palette();
    colors.setColor(QPalette::Window, workspace);
    colors.setColor(QPalette::WindowText,
                    ColorContrast::Readable(Colors::ToQColor(Colors::clCaptionText), workspace));
    bar->setPalette(colors);
}

// Shown above the window's controls while its lists wait, in the colours of a tool tip: a note
// the user reads, not a control.
QLabel* NewListsWaitNote(QWidget* parent)
{
    auto* note = new QLabel(T_ChildWin::ListsWaitText, parent);
    note->setObjectName("lblListsWait");
    note->setWordWrap(true);
    note->setMargin(4);
    note->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setForegroundRole(QPalette::ToolTipText);
    note->setAutoFillBackground(true);
    note->hide();
    return note;
}
} // namespace

// Connection is the manager's current connection at construction time. The status bar pointer is
// read once here, so a later change to *statusBar is not seen.
T_ChildWin::T_ChildWin(QWidget* owner, TStatusBar* const* statusBar)
    : QMdiSubWindow(owner), Connection(TDatabaseManager::Instance()->GetCurrent()),
      StatusBar(statusBar ? *statusBar : nullptr)
{
    // Closing deletes the window, and its destructor then drops it from the registry.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("MDI Child");

    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlDatabase = NewDatabaseBar(frame);
    ColourDatabaseBar(pnlDatabase);
    // Passing this as the context object disconnects the lambda when the window is deleted.
    connect(TEnvironmentChanges::Instance(), &TEnvironmentChanges::Changed, this,
            [this] { ColourDatabaseBar(pnlDatabase); });
    TBXItemHideTopBar = new QAction("&Hide this bar", pnlDatabase);
    TBXItemHideTopBar->setObjectName("TBXItemHideTopBar");
    connect(TBXItemHideTopBar, &QAction::triggered, this, Guarded(this, &T_ChildWin::miHideClick));
    pnlDatabase->addAction(TBXItemHideTopBar);
    pnlDatabase->setContextMenuPolicy(Qt::ActionsContextMenu);
    clientArea_ = new QWidget(frame);
    clientArea_->setObjectName("ClientArea");
    listsWait_ = NewListsWaitNote(frame);
    layout->addWidget(pnlDatabase);
    layout->addWidget(listsWait_);
    // Stretch 1 gives the client area all spare height; the bar keeps its fixed 21 pixels and the
    // note its wrapped height.
    layout->addWidget(clientArea_, 1);
    setWidget(frame);

    LiveWindows().push_back(this);
}

T_ChildWin::~T_ChildWin()
{
    std::erase(LiveWindows(), this);
}

void T_ChildWin::init()
{
    BlankChildPanels();
    // The bare caption must be taken before ShowConnection, which sets the title to caption plus
    // connection text; otherwise each call would append the text again.
    formCaption_ = windowTitle();
    ShowConnection();
    pnlDatabase->setVisible(TConfig::Instance()
                                ->OpenSection(PreferencesSection)
                                ->ReadBool("DatabaseNameBarVisible", true));

    // The window's own name is left out, so it can keep its current name if no other window holds
    // it.
    std::set<AnsiString> openNames;
    for (const T_ChildWin* window : OpenWindows())
        if (window != this)
            openNames.insert(window->objectName().toStdString());
    setObjectName(QString::fromStdString(FreeWindowName(FormName(), openNames)));

    LoadLayout();
    AccessibleNames::Complete(this);
}

void T_ChildWin::ShowConnection()
{
    // The title reads as caption, " - ", the connection title and the server kind text. The bar
    // text is replaced only when the connection has a SQL dialect and otherwise keeps its previous
    // text.
    setWindowTitle(
        formCaption_ + " - " +
        QString::fromStdString(ConnectionTitle(Connection) +
                               ServerKindText(Connection->ServerType, Connection->ConnectionType)));
    if (Connection->SQL)
        pnlDatabase->SetFullText(" " + QString::fromStdString(ConnectionDescription(Connection)) +
                                 "        " + QString::fromStdString(Connection->SQL->Version));
}

QAction* T_ChildWin::NewAction(const char* name, const QString& caption, const QString& hint)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    addAction(action);
    return action;
}

void T_ChildWin::BlankChildPanels()
{
    // Without a status bar nothing is blanked. Panels 1 to 4 get a space, panel 0 is untouched,
    // and BeginUpdate/EndUpdate group the four changes.
    if (!StatusBar)
        return;
    StatusBar->BeginUpdate();
    for (int panel = 1; panel <= 4; ++panel)
        StatusBar->SetPanelText(panel, " ");
    StatusBar->EndUpdate();
}

AnsiString T_ChildWin::ConnectionTitle(const TManagedConnection* connection)
{
    // With no server the title is just the user name.
    if (connection->Server.empty())
        return connection->User;
    // Two connections of the run that differ only by their ports read apart by them.
    const auto entry = [](const TManagedConnection& c) {
        return TServerAddress::TEntry{
            std::to_string(c.ConnectionType) + " " + c.User + "@" + c.Server, c.Port};
    };
    // Only opened connections, those whose type is not None, are compared, keyed by type, user and
    // server together with the port. For example, two connections to sa@db on ports 5432 and 5433
    // differ only by port, so the port is shown.
    std::vector<TServerAddress::TEntry> entries;
    for (const TManagedConnection& opened : TDatabaseManager::Instance()->Connections())
        if (opened.ConnectionType != ctype::None)
            entries.push_back(entry(opened));
    const bool port = TServerAddress::PortTellsApart(entry(*connection), entries);
    return connection->User + "@" +
           (port ? TServerAddress::WithPort(connection->Server, connection->Port)
                 : connection->Server);
}

AnsiString T_ChildWin::ConnectionDescription(const TManagedConnection* connection)
{
    AnsiString description = ConnectionTitle(connection);
    if (!connection->Database.empty())
        description += "        Database: " + connection->Database;
    return description;
}

AnsiString T_ChildWin::FreeWindowName(const AnsiString& formName,
                                      const std::set<AnsiString>& openNames)
{
    // The form name is used as-is when free; otherwise suffixes are tried from 1 up. With open
    // names {"X", "X_1"} the result is "X_2".
    if (!openNames.contains(formName))
        return formName;
    for (int number = 1;; ++number) {
        AnsiString candidate = formName + "_" + std::to_string(number);
        if (!openNames.contains(candidate))
            return candidate;
    }
}

std::vector<T_ChildWin*> T_ChildWin::OpenWindows()
{
    return LiveWindows();
}

AnsiString T_ChildWin::ClassName() const
{
    return metaObject()->className();
}

AnsiString T_ChildWin::FormName() const
{
    const AnsiString className = ClassName();
    // Only one leading 'T' is removed: "T_ChildWin" gives "_ChildWin".
    return className.starts_with('T') ? className.substr(1) : className;
}

int T_ChildWin::WindowStateValue() const
{
    // Encoded as 1 for minimized, 2 for maximized and 0 otherwise; FormDestroy stores this as
    // ChildWindowState.
    if (isMinimized())
        return 1;
    return isMaximized() ? 2 : 0;
}

void T_ChildWin::FormClose()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void T_ChildWin::FormDestroy()
{
    // Set first, so closeEvent does not call FormDestroy again and deferred reads and waits are
    // skipped.
    destroyed_ = true;
    TConfig::Instance()
        ->OpenSection(PreferencesSection)
        ->WriteInteger("ChildWindowState", WindowStateValue());
    SaveLayout();
}

void T_ChildWin::TakeKeyboard()
{
    // Nothing receives focus when no control qualifies.
    if (QWidget* first = FirstControl())
        first->setFocus(Qt::OtherFocusReason);
}

QWidget* T_ChildWin::FirstControl() const
{
    // The chain runs through every control of the main window and back to this one.
    for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain())
        if (isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisible() &&
            next->isEnabled())
            return next;
    return nullptr;
}

void T_ChildWin::miHideClick()
{
    TConfig::Instance()
        ->OpenSection(PreferencesSection)
        ->WriteBool("DatabaseNameBarVisible", false);
    pnlDatabase->hide();
}

void T_ChildWin::closeEvent(QCloseEvent* event)
{
    // FormClose comes first, then FormDestroy if a descendant has not already run it, and only
    // then the base handler.
    FormClose();
    if (!destroyed_)
        FormDestroy();
    QMdiSubWindow::closeEvent(event);
}

void T_ChildWin::WhenFree(QTimer& timer, const std::function<void()>& step)
{
    // After destruction, no wait for the session is scheduled.
    if (!destroyed_)
        TStatementWait::WhenFree(timer, step);
}

void T_ChildWin::LeaveResult(TDataSet* data)
{
    // Only an open data set with unfetched rows needs this. A null, closed or fully fetched one is
    // left as it is.
    if (!data || !data->Active() || data->AllFetched())
        return;
    // The data set is closed without notice first, so a missing session still leaves it closed.
    data->CloseUntold();
    TClientConnection* client = Session();
    if (!client)
        return;
    try {
        TStatementWait::Run([&] { client->StopLeftResults(); });
    } catch (const std::exception&) {
        // The call holding the session stops it first; a session lost is told by the next one.
    }
}

void T_ChildWin::ReadOpeningList(std::function<void()> read)
{
    // The reader is created on first use only. Its waiting signal shows and hides the wait note
    // for the rest of the window's life.
    if (!openingReads_) {
        openingReads_ = new TOpeningReads(this, [this] { return Session(); });
        connect(openingReads_, &TOpeningReads::WaitingChanged, listsWait_, &QWidget::setVisible);
    }
    // A list still waiting when the window closes is not read: the window's deletion may come
    // during the read's wait.
    openingReads_->Read([this, read = std::move(read)] {
        if (!destroyed_)
            read();
    });
}

TClientConnection* T_ChildWin::Session() const
{
    // Null when there is no connection, no server connection or no component.
    IBaseConnection* server = Connection ? Connection->Connection.get() : nullptr;
    return server && server->GetComponent() ? &server->GetComponent()->Client() : nullptr;
}

AnsiString T_ChildWin::LayoutSection() const
{
    return AnsiString("WindowsData\\") + ClassName();
}

std::optional<int> T_ChildWin::ReadLayoutValue(const AnsiString& name, int minimum) const
{
    TConfig* settings = TConfig::Instance()->OpenSection(LayoutSection());
    // An absent value gives nullopt, so callers can keep their defaults. A present one is raised
    // to at least the minimum: a stored 0 with minimum 1 reads as 1.
    if (!settings->ValueExists(name))
        return std::nullopt;
    return std::max(settings->ReadInteger(name, minimum), minimum);
}

void T_ChildWin::WriteLayoutValue(const AnsiString& name, int value) const
{
    TConfig::Instance()->OpenSection(LayoutSection())->WriteInteger(name, value);
}

namespace
{

// The layout value beside "BottomPanel": the room the bottom pane and the one above it shared.
constexpr const char* BottomRoomValue = "SplitterHeight";

} // namespace

std::optional<int> T_ChildWin::ReadBottomRoom() const
{
    // The shared room is at least 1 pixel.
    return ReadLayoutValue(BottomRoomValue, 1);
}

void T_ChildWin::WriteBottomShare(const TPaneShare& share) const
{
    // Both values are written together, so the stored size always has a matching room.
    WriteLayoutValue("BottomPanel", share.Size);
    WriteLayoutValue(BottomRoomValue, share.Room);
}
