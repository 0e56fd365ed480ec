/*
 * A connect dialog that lists the saved logins in a virtual grid and lays out its fields for the
 * engine chosen in cbType. It connects either from the fields (OK) or from a double-clicked login,
 * then adds the login to TLoginManager and accepts. Each grid row keeps its login's index in the
 * manager in an extra cell, which every lookup goes through. Shared state: laidOutType_ is the
 * engine the fields were laid out for, loginUser_ and loginPassword_ are what a chosen login
 * filled in, and removingRow_ mutes row changes while the list is refilled. Most handlers run
 * through Guarded, which turns a std::exception into an error box and leaves the dialog open.
 */
#include "core/ui/T_ConnectForm.h"

#include <exception>

#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

#include "core/Exception.h"
#include "core/access/Connect.h"
#include "core/grid/VirtualGrid.h"
#include "core/settings/TConfig.h"
#include "core/settings/TLoginManager.h"
#include "core/text/TextRoutines.h"
#include "core/ui/ErrorBox.h"
#include "core/ui/TApplicationAccessible.h"
#include "core/ui/TComboBoxAccessible.h"
#include "core/ui/TDM.h"
#include "core/ui/TKeyboardReach.h"
#include "core/ui/TListChoiceKeys.h"
#include "ui_T_ConnectForm.h"

namespace
{

// Sections and value names read and written through TConfig; the recent engine is stored as a
// position in cbType, not as a name.
constexpr const char* PreferencesSection = "Environment\\Preferences";
constexpr const char* RecentConnTypeValue = "RecentConnType";
constexpr const char* WindowsDataSection = "WindowsData\\T_ConnectForm";
constexpr const char* SecondColumnValue = "SecondColumn";
// The cell past the four shown columns, where FillConnections writes each row's index into
// TLoginManager's list; GetLogin, the hint and removal read it back with std::stoi.
constexpr int LoginIndexCell = 4;
// The User column, the only one whose width is kept between runs.
constexpr int UserColumn = 1;

// Both conversions go through std::string, so the text passes as UTF-8.
QString Q(const AnsiString& text)
{
    return QString::fromStdString(text);
}

AnsiString A(const QString& text)
{
    return text.toStdString();
}

// The whole text as a decimal number, or the conversion error.
int StrToInt(const QString& text)
{
    // Empty text fails as well, so an empty port field makes OK end in this exception, which
    // Guarded shows; "3306" gives 3306, "33x" throws.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw Exception("'" + A(text) + "' is not a valid integer value");
    return value;
}

// A sorted list keeps the box's own text, as typing in it is kept.
void ReplaceItems(QComboBox* box, const TStrings& items)
{
    // clear() wipes the edit text, so it is taken first and set back after the refill; with an
    // empty list the box keeps only its typed text.
    const QString text = box->currentText();
    QStringList names;
    for (const AnsiString& item : items)
        names.append(Q(item));
    names.sort(Qt::CaseInsensitive);
    box->clear();
    box->addItems(names);
    box->setEditText(text);
}

// What the server field names for an engine.
enum class TServerName { File, DataSource, Service, Database, Host };

// Two engines of the same kind can share the server text when the user switches between them; any
// engine not listed here counts as a data source.
TServerName ServerNameKind(ConnectionType type)
{
    switch (type) {
    case ctype::Firebird:
        return TServerName::File;
    case ctype::Oracle:
        return TServerName::Service;
    case ctype::DB2:
        return TServerName::Database;
    case ctype::MSSQL:
    case ctype::Sybase:
    case ctype::PostgreSQL:
    case ctype::MySQL:
        return TServerName::Host;
    default:
        return TServerName::DataSource;
    }
}

} // namespace

T_ConnectForm::T_ConnectForm(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::T_ConnectForm>()), PopupMenu(new QMenu(this)),
      pmiRemove(PopupMenu->addAction("&Remove"))
{
    TApplicationAccessible::Install();
    TComboBoxAccessible::Install();
    TKeyboardReach::Install();
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Fields that come and go keep their place, so the dialog keeps its size; the port field
    // and the path button give their width to the server box instead.
    const QList<QWidget*> keptInPlace{ui->lblDatabase, ui->edtDatabase, ui->lblExtra, ui->cbExtra};
    for (QWidget* field : keptInPlace) {
        QSizePolicy policy = field->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        field->setSizePolicy(policy);
    }

    SetUpConnections();
    // Tool tip events reach the grid's viewport, not the grid, so the filter sits there; the
    // services box is filtered for the clicks and keys that open its list.
    ui->Connections->viewport()->installEventFilter(this);
    ui->cbServices->installEventFilter(this);
    new TListChoiceKeys(ui->cbType);
    FitToFont();
    LoadColumnWidth();
    // Engines are added before SelectRecentEngine picks a position among them and lays out the
    // fields; this runs before ConnectActions, so no handler sees it.
    FillEngines();
    SelectRecentEngine();
    FillConnections();
    ConnectActions();
    // Selected only after the actions are connected, so the change of current row reaches
    // ConnectionsChange and the first login fills the fields.
    if (ui->Connections->GetRowCount() > 0)
        ui->Connections->SetIndex(0);
}

T_ConnectForm::~T_ConnectForm()
{
    // Guarded keeps a std::exception from saving the width from leaving the destructor; it is
    // shown in an error box instead.
    Guarded([this] { FormDestroy(); });
}

void T_ConnectForm::SetUpConnections()
{
    TVirtualGrid* grid = ui->Connections;
    grid->setFrameShape(QFrame::StyledPanel);
    // Four shown columns: the picture, User, Server and Time; the index cell lies past them.
    grid->SetTotalColCount(4);
    grid->SetColCount(4);
    const QStringList captions{"", "User", "Server", "Time"};
    const int widths[] = {16, 100, 110, 85};
    for (int column = 0; column < captions.size(); ++column) {
        grid->model()->setHeaderData(column, Qt::Horizontal, captions[column]);
        grid->header()->resizeSection(column, widths[column]);
    }
    grid->header()->setMinimumSectionSize(16);
    grid->header()->setStretchLastSection(false);
    // Only Server stretches as the dialog resizes; the last section does not, so Time keeps its
    // width.
    grid->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid->header()->setSectionsMovable(true);
    grid->setIconSize(TDM::DBImageSize);
    grid->SetImages(TDM::Instance().DBImageList);
    grid->OnGetImageIndex = [this](const QModelIndex& node) {
        return ConnectionsGetImageIndex(node);
    };
    // The narrow first column shows only the login's picture, which a screen reader reads as
    // the kind of server it shows: a row reached is announced by it.
    grid->OnGetText = [grid](const QModelIndex& node, int column) {
        return column == 0 ? AnsiString() : grid->TextUpdater(node, column);
    };
    // Spoken only for column 0: the server kind from the login's DbType and engine, or the engine
    // name itself when that kind has no name.
    grid->OnGetSpokenText = [this](const QModelIndex& node, int column) {
        const TLogin login = GetLogin(node.row());
        const AnsiString kind =
            ServerKindName(login.DbType, ConnectionTypeFromName(login.ConnType));
        return column != 0 ? AnsiString() : kind.empty() ? login.ConnType : kind;
    };
}

// The widths were chosen for a small dialog font; the desktop's font may need more room for
// a time of last use and a five-digit port.
void T_ConnectForm::FitToFont()
{
    TVirtualGrid* grid = ui->Connections;
    // The column only grows: a font whose sample time fits in its width keeps it as set.
    const int timeWidth = grid->fontMetrics().horizontalAdvance("00.00.00 00:00") + 12;
    grid->header()->resizeSection(3, std::max(grid->header()->sectionSize(3), timeWidth));
    const int portWidth = ui->edtPort->fontMetrics().horizontalAdvance("00000") + 10;
    ui->edtPort->setFixedWidth(std::max(ui->edtPort->minimumWidth(), portWidth));
    // setFixedWidth resizes the field at once, so width() already gives the new width and the
    // label lines up with it.
    ui->lblPort->setFixedWidth(ui->edtPort->width());
    // Shown as "*", whatever the style's own mask character.
    ui->edtPassword->setStyleSheet("lineedit-password-character: 42;");
}

void T_ConnectForm::ConnectActions()
{
    // OK, the engine choice, removal and row changes go through Guarded; Cancel and the path
    // button cannot fail in a way it would catch and are connected directly.
    connect(ui->btnOk, &QPushButton::clicked, this, [this] { Guarded([this] { btnOkClick(); }); });
    connect(ui->btnCancel, &QPushButton::clicked, this, &T_ConnectForm::btnCancelClick);
    // activated comes only from the user's choice, not from setCurrentIndex in ConnectionsChange
    // or SelectRecentEngine, so login fields are forgotten only when the user switches the engine.
    connect(ui->cbType, &QComboBox::activated, this, [this] {
        Guarded([this] {
            // Compared before cbTypeChange sets laidOutType_ to the new engine.
            if (SelectedType() != laidOutType_)
                ForgetLoginFields();
            cbTypeChange();
        });
    });
    connect(ui->btnPath, &QToolButton::clicked, this, &T_ConnectForm::btnPathClick);
    connect(pmiRemove, &QAction::triggered, this,
            [this] { Guarded([this] { pmiRemoveClick(); }); });
    connect(ui->Connections->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& node) { Guarded([&] { ConnectionsChange(node); }); });
    connect(ui->Connections, &QAbstractItemView::doubleClicked, this,
            [this] { Guarded([this] { ConnectionsDblClick(); }); });
    connect(ui->Connections, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        if (ui->Connections->IsSelected())
            PopupMenu->popup(ui->Connections->viewport()->mapToGlobal(at));
    });
}

void T_ConnectForm::Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        // Anything not derived from std::exception is not caught here.
        ErrorBox::Show(ErrorBox::ApplicationText(error.what()), TConfig::ApplicationTitle);
    }
}

void T_ConnectForm::LoadColumnWidth()
{
    // Without a stored value the width from SetUpConnections stays, so the default passed to
    // ReadInteger is never used.
    if (!TConfig::Instance()->OpenSection(WindowsDataSection)->ValueExists(SecondColumnValue))
        return;
    const int width =
        TConfig::Instance()->OpenSection(WindowsDataSection)->ReadInteger(SecondColumnValue, 100);
    // A stored width below 40 is raised to 40, so the column cannot be restored too narrow to
    // find.
    ui->Connections->header()->resizeSection(UserColumn, std::max(width, 40));
}

void T_ConnectForm::SaveColumnWidth()
{
    // sectionSize takes the logical column, so the width is right even after the user moved the
    // columns.
    TConfig::Instance()
        ->OpenSection(WindowsDataSection)
        ->WriteInteger(SecondColumnValue, ui->Connections->header()->sectionSize(UserColumn));
}

void T_ConnectForm::FillEngines()
{
    // Relies on the engine values running without gaps from Oracle to BDE.
    for (ConnectionType type = ctype::Oracle; type <= ctype::BDE; ++type)
        ui->cbType->addItem(Q(ConnectionTypeName(type)));
    // The BDE is added last, so removing it leaves every other engine at the position
    // RecentConnType stores.
    if (!IsBDEAvailable())
        ui->cbType->removeItem(ui->cbType->findText(Q(ConnectionTypeName(ctype::BDE))));
}

void T_ConnectForm::SelectRecentEngine()
{
    const int recent =
        TConfig::Instance()->OpenSection(PreferencesSection)->ReadInteger(RecentConnTypeValue, 7);
    // A stored position the list does not have falls back to the first engine, laid out as
    // if chosen, so fields and engine agree.
    ui->cbType->setCurrentIndex(recent >= 0 && recent < ui->cbType->count() ? recent : 0);
    // setCurrentIndex does not emit activated, so the fields are laid out here directly.
    cbTypeChange();
}

void T_ConnectForm::FillConnections()
{
    TVirtualGrid* grid = ui->Connections;
    TLoginManager* logins = TLoginManager::Instance();
    // Every row is rewritten between Lock and Unlock; column 0 holds the DbType as text, which
    // OnGetText keeps from being drawn.
    grid->Lock();
    grid->Clear();
    for (int row = 0; row < logins->Count(); ++row) {
        const TLogin login = logins->GetLogin(row);
        grid->SetCells(0, row, std::to_string(login.DbType));
        grid->SetCells(1, row, login.User);
        grid->SetCells(2, row, logins->ShownService(row));
        grid->SetCells(3, row, login.Time);
        grid->SetCells(LoginIndexCell, row, std::to_string(row));
    }
    grid->Unlock();
}

TLogin T_ConnectForm::GetLogin(int row)
{
    // Goes through the index cell, not the row number, to find the login in the manager.
    const AnsiString index = ui->Connections->GetCells(LoginIndexCell, row);
    return TLoginManager::Instance()->GetLogin(std::stoi(index));
}

ConnectionType T_ConnectForm::SelectedType() const
{
    // By the shown name, the same name ConnectionsChange looks up from a login's ConnType.
    return ConnectionTypeFromName(A(ui->cbType->currentText()));
}

void T_ConnectForm::ShowDatabase(bool show)
{
    ui->lblDatabase->setVisible(show);
    ui->edtDatabase->setVisible(show);
}

// The server box gives up the port field's width to it; the layout does the arithmetic.
void T_ConnectForm::ShowPort(bool show)
{
    ui->lblPort->setVisible(show);
    ui->edtPort->setVisible(show);
}

void T_ConnectForm::ShowExtra(bool show)
{
    ui->cbExtra->setVisible(show);
    ui->lblExtra->setVisible(show);
}

void T_ConnectForm::cbTypeChange()
{
    // A Firebird file is no PostgreSQL host, nor a host an ODBC data source.
    if (ServerNameKind(laidOutType_) != ServerNameKind(SelectedType()))
        ui->cbServices->setEditText(QString());
    // Set after the comparison above; the next engine switch is compared with this one.
    laidOutType_ = SelectedType();
    ui->btnPath->setVisible(false);
    ShowDatabase(false);
    ShowPort(false);
    ShowExtra(false);
    // Only the items go: ReplaceItems puts the edit text back, so a server name kept above
    // survives.
    ReplaceItems(ui->cbServices, {});
    ui->edtDatabase->clear();
    ui->lblService->setText("&Server name");

    const auto showExtra = [this](const char* caption, const QStringList& items) {
        ui->lblExtra->setText(caption);
        ui->cbExtra->clear();
        ui->cbExtra->addItems(items);
        ui->cbExtra->setCurrentIndex(0);
        ShowExtra(true);
    };
    // A port is kept only for an engine that has one: it is 0 for the others.
    ui->edtPort->clear();
    const auto showDatabaseAndPort = [this](const char* port) {
        ui->edtPort->setText(port);
        ShowDatabase(true);
        ShowPort(true);
    };
    switch (SelectedType()) {
    case ctype::Oracle:
        ui->lblService->setText("&Service name");
        // The position of the chosen item is what btnOkClick passes as ConnectExtra, and a login's
        // ExtraParam selects it again, so the order of these items matters.
        showExtra("Connect &mode", {"Normal", "SysDBA", "SysOper"});
        break;
    case ctype::MSSQL:
        ShowDatabase(true);
        ui->edtDatabase->setText("master");
        showExtra("&Authentication", {"Server", "Windows"});
        break;
    case ctype::DB2:
        // The database field is hidden: its letter goes with the name.
        ui->lblService->setText("&Database");
        break;
    case ctype::Firebird:
        ui->btnPath->setVisible(true);
        break;
    case ctype::PostgreSQL:
        showDatabaseAndPort("5432");
        break;
    case ctype::MySQL:
        showDatabaseAndPort("3306");
        break;
    default:
        break;
    }
    // An engine the list lacks (a login through the BDE) chooses nothing to remember.
    if (ui->cbType->currentIndex() >= 0)
        TConfig::Instance()
            ->OpenSection(PreferencesSection)
            ->WriteInteger(RecentConnTypeValue, ui->cbType->currentIndex());
}

void T_ConnectForm::cbServicesDropDown()
{
    TStrings servers;
    const ConnectionType type = SelectedType();
    switch (type) {
    case ctype::Oracle:
    case ctype::MSSQL: {
        const TDM::TServerList& dialog = type == ctype::Oracle ? TDM::Instance().OraConnectDialog
                                                               : TDM::Instance().MSConnectDialog;
        dialog.GetServerList(&servers);
        ReplaceItems(ui->cbServices, servers);
        if (ui->cbServices->count() > 0)
            ui->cbServices->setCurrentIndex(0);
        return;
    }
    case ctype::DB2:
    case ctype::Sybase:
    case ctype::Firebird:
    case ctype::PostgreSQL:
    case ctype::MySQL:
        LoadRememberedServers(&servers, type);
        break;
    default:
        LoadDataSourceNames(&servers);
        break;
    }
    ReplaceItems(ui->cbServices, servers);
}

void T_ConnectForm::ConnectionsChange(const QModelIndex& node)
{
    // removingRow_ keeps the refill in pmiRemoveClick from loading a login into the fields.
    if (!node.isValid() || removingRow_)
        return;
    const TLogin login = GetLogin(node.row());
    ui->edtUser->setText(Q(login.User));
    ui->edtPassword->setText(Q(login.Password));
    ui->cbPasswd->setChecked(login.SavePassword);
    // A ConnType missing from the list gives index -1; cbTypeChange then lays out for no engine
    // and remembers nothing.
    ui->cbType->setCurrentIndex(ui->cbType->findText(Q(login.ConnType)));
    cbTypeChange();
    // Must follow cbTypeChange, which empties the server list, the port and the database field.
    ReplaceItems(ui->cbServices, {login.Service});
    ui->cbServices->setCurrentIndex(0);
    ui->cbExtra->setCurrentIndex(login.ExtraParam);
    ui->edtDatabase->setText(Q(login.ExtraString));
    if (HasPort(SelectedType()))
        ui->edtPort->setText(QString::number(login.Port));
    // Kept so that ForgetLoginFields can tell values a login filled in from values the user typed.
    loginUser_ = ui->edtUser->text();
    loginPassword_ = ui->edtPassword->text();
}

void T_ConnectForm::ForgetLoginFields()
{
    // A user name is the server's own ("SYSDBA" is Firebird's): one the chosen login filled in
    // goes with its engine, with its password; one the user typed stays.
    if (ui->edtUser->text() == loginUser_ && ui->edtPassword->text() == loginPassword_) {
        ui->edtUser->clear();
        ui->edtPassword->clear();
    }
    loginUser_.clear();
    loginPassword_.clear();
}

void T_ConnectForm::btnOkClick()
{
    const AnsiString server = A(ui->cbServices->currentText());
    const ConnectionType type = SelectedType();
    // The position of cbExtra's text in its own list, or -1 when the text is not one of its items.
    const ConnectExtra extra = ui->cbExtra->findText(ui->cbExtra->currentText(), Qt::MatchExactly);
    const AnsiString database = A(ui->edtDatabase->text().trimmed());
    // Engines without a port pass 0, so a hidden, empty port field never reaches StrToInt.
    const int port = HasPort(type) ? StrToInt(ui->edtPort->text()) : 0;
    const AnsiString password = A(ui->edtPassword->text());
    const AnsiString user = A(ui->edtUser->text());

    ServerType serverType = stype::None;
    // OpenConnection reports the server's type in serverType; on false the dialog stays open with
    // its fields as they are.
    if (!OpenConnection(type, user, password, server, extra, database, serverType, port))
        return;
    const bool savePassword = ui->cbPasswd->isChecked();
    // The password is stored only when the box to save it is checked.
    TLoginManager::Instance()->Add(user, server, savePassword ? password : AnsiString(), serverType,
                                   A(ui->cbType->currentText()), extra, A(ui->edtDatabase->text()),
                                   port, savePassword);
    accept();
}

void T_ConnectForm::ConnectionsDblClick()
{
    // Connects with the saved login's own values, not with the fields, and adds it again with the
    // server type found now.
    if (!ui->Connections->IsSelected())
        return;
    const TLogin login = GetLogin(ui->Connections->GetIndex());
    const ConnectionType type = ConnectionTypeFromName(login.ConnType);
    ServerType serverType = stype::None;
    if (!OpenConnection(type, login.User, login.Password, login.Service, login.ExtraParam,
                        login.ExtraString, serverType, login.Port))
        return;
    TLoginManager::Instance()->Add(login.User, login.Service, login.Password, serverType,
                                   ConnectionTypeName(type), login.ExtraParam, login.ExtraString,
                                   login.Port, login.SavePassword);
    accept();
}

void T_ConnectForm::pmiRemoveClick()
{
    TVirtualGrid* grid = ui->Connections;
    if (!grid->IsSelected())
        return;
    // The login is deleted by the index in its row's cell, not by the row's position.
    TLoginManager::Instance()->Delete(std::stoi(grid->GetCells(LoginIndexCell, grid->GetIndex())));
    // The list is the file's now, with what another running program saved meanwhile.
    removingRow_ = true;
    // Refilled from the manager so that the rows and their index cells match its list again.
    FillConnections();
    // No row stays current, and the fields keep what the removed login filled in.
    grid->setCurrentIndex({});
    removingRow_ = false;
}

int T_ConnectForm::ConnectionsGetImageIndex(const QModelIndex& node)
{
    return TDM::DBImageIndex(GetLogin(node.row()));
}

AnsiString T_ConnectForm::ConnectionsGetHint(const QModelIndex& node)
{
    return TLoginManager::Instance()->ShownCaption(
        std::stoi(ui->Connections->GetCells(LoginIndexCell, node.row())));
}

QFileDialog* T_ConnectForm::PathDialog()
{
    // Made on first use and kept as the dialog's child, so the folder and filter of one browse are
    // there at the next.
    if (!SaveDialog) {
        SaveDialog = new QFileDialog(this);
        // Save mode accepts the name of a file that does not exist yet, and without an overwrite
        // question an existing one is taken as it is.
        SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
        SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
        SaveDialog->setNameFilters(
            {"Firebird files (*.fdb)", "Interbase files (*.ib)", "All files (*.*)"});
    }
    return SaveDialog;
}

void T_ConnectForm::btnPathClick()
{
    QFileDialog* dialog = PathDialog();
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        ui->cbServices->setEditText(dialog->selectedFiles().constFirst());
}

void T_ConnectForm::btnCancelClick()
{
    reject();
}

void T_ConnectForm::FormActivate()
{
    // Runs at every show, so the user name field has the focus each time the dialog opens.
    ui->edtUser->setFocus();
}

void T_ConnectForm::FormDestroy()
{
    SaveColumnWidth();
}

void T_ConnectForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

bool T_ConnectForm::OpensServicesList(QEvent* event) const
{
    // A left click, F4 alone, or Alt with Down or Up opens the list; F4 with Shift, for example,
    // does not.
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool alt = key->modifiers() & Qt::AltModifier;
    return (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) ||
           (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
}

bool T_ConnectForm::eventFilter(QObject* watched, QEvent* event)
{
    // The server list is made afresh each time it drops down.
    if (watched == ui->cbServices && OpensServicesList(event))
        Guarded([this] { cbServicesDropDown(); });
    if (watched == ui->Connections->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex node = ui->Connections->indexAt(help->pos());
        if (node.isValid())
            QToolTip::showText(help->globalPos(), Q(ConnectionsGetHint(node)),
                               ui->Connections->viewport());
        else
            QToolTip::hideText();
        // Tool tips on the viewport are consumed here: a row shows its login's caption, and empty
        // space hides any tip.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowConnectDialog(QWidget* owner)
{
    // Made on the stack, so when exec returns, the destructor saves the User column's width.
    T_ConnectForm dialog(owner);
    dialog.exec();
}
