#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "core/settings/ConnectionKinds.h"

class QMenu;
class QFileDialog;
struct TLogin;

namespace Ui
{
class T_ConnectForm;
}

// The connect dialog: opens a connection from the typed fields on OK, or with a saved login
// on a double click, records the login and closes. Errors of the connect are shown and the
// dialog stays open with its fields as they were; Cancel changes nothing.
class T_ConnectForm : public QDialog
{
    Q_OBJECT

  public:
    explicit T_ConnectForm(QWidget* owner);
    ~T_ConnectForm() override;

    void ShowDatabase(bool show);
    void ShowPort(bool show);
    void ShowExtra(bool show);
    void LoadColumnWidth();
    void SaveColumnWidth();

    // Handlers; those that connect raise what the connect raises.
    void btnOkClick();
    void btnCancelClick();
    void cbTypeChange();
    void cbServicesDropDown();
    void btnPathClick();
    void pmiRemoveClick();
    void ConnectionsChange(const QModelIndex& node);
    void ConnectionsDblClick();
    int ConnectionsGetImageIndex(const QModelIndex& node);
    AnsiString ConnectionsGetHint(const QModelIndex& node);
    void FormActivate();
    void FormDestroy();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetUpConnections();
    void FitToFont();
    void FillEngines();
    void SelectRecentEngine();
    void FillConnections();
    void ConnectActions();
    TLogin GetLogin(int row);
    ConnectionType SelectedType() const;
    // The user and password a saved login filled in are cleared when the user chooses another
    // engine, unless they were changed since.
    void ForgetLoginFields();
    // Runs a handler as the application's guard would: an error is shown, the dialog stays.
    void Guarded(const std::function<void()>& handler);
    bool OpensServicesList(QEvent* event) const;
    // The file box of the path button, made when first asked for: building it reads the
    // file system and Qt's own settings, which the start of the program need not wait for.
    QFileDialog* PathDialog();

    std::unique_ptr<Ui::T_ConnectForm> ui;
    QMenu* PopupMenu;
    QAction* pmiRemove;
    QFileDialog* SaveDialog = nullptr;
    // Set while the list is filled again after a removal, so the selection moving fills no
    // fields.
    bool removingRow_ = false;
    // The engine the fields were last laid out for: a server name typed for it stays only
    // while the next engine names its server the same way.
    ConnectionType laidOutType_ = ctype::None;
    // What the last chosen saved login filled into the user and password fields.
    QString loginUser_;
    QString loginPassword_;
};

// Shows the connect dialog modally; an OK that succeeded has opened the connection, made it
// current and saved the login; Cancel changes nothing.
void ShowConnectDialog(QWidget* owner);
