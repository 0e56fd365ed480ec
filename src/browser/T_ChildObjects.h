#pragma once

#include <memory>

#include <QPersistentModelIndex>
#include <QTimer>

#include "childwin/T_ChildSynEdit.h"
#include "core/AnsiString.h"
#include "core/text/TextRoutines.h"

class IBaseStoredProc;
class ISQL;
class IUserPrompt;
class QSplitter;
class QStyleOptionViewItem;
class TFlowToolBar;
class TLastPaneShare;
class TLeftPanelWidth;
class TVirtualGridModel;
namespace Ui
{
class T_ChildObjects;
}

// The stored objects window: the current user's functions, procedures, packages and triggers
// on the left, the selected one's source in the editor, the server's compile messages in the
// log below and, once an object runs, its parameters beside the log. Leaving an object whose
// edits are not compiled asks first.
class T_ChildObjects : public T_ChildSynEdit
{
    Q_OBJECT

  public:
    T_ChildObjects(QWidget* owner, TStatusBar* const* statusBar);
    ~T_ChildObjects() override;

    void init();
    void LoadLayout() override;
    void SaveLayout() override;

    // Refills the list; false when the user keeps editing uncompiled edits instead (nothing
    // changes then).
    virtual bool RefreshObjects();
    void NewObject(ObjectKind kind);
    virtual void ObjectsListChange(const QModelIndex& node);
    // True when the server took the source.
    bool CompileActExecute();
    void DropActExecute();
    virtual void actCompileInvalidExecute();
    void actSortObjectExecute();
    void ShowHideObject(QAction* sender);
    void actExecuteExecute();
    void RunStoredProc();
    void actTriggerEnableExecute();
    void actTriggerDisableExecute();
    void actDBMSOutputExecute();
    void gridParamsNewText(const QModelIndex& node, int column, const AnsiString& text);
    // A parameter's picture by its direction; a value the function gives back in bold.
    int gridParamsGetImageIndex(const QModelIndex& node) const;
    void gridParamsPaintText(const QModelIndex& node, int column, QStyleOptionViewItem& look) const;

    // Where the window's questions go; dialogs over the window unless a test puts its own.
    std::shared_ptr<IUserPrompt> Prompt;
    std::shared_ptr<IBaseStoredProc> StoredProc;
    bool CurrentValid = false;
    AnsiString CurrentName;
    ObjectKind CurrentKind = okNone;
    // What the dialect's source reader and compile know the object by: the name, or the
    // list's identifier where the server has one (a PostgreSQL oid).
    AnsiString CurrentSourceId;

    std::unique_ptr<Ui::T_ChildObjects> ui;
    QTimer ObjectsChangeTimer;
    QSplitter* SplitterLeft = nullptr;
    QSplitter* SplitterBottom = nullptr;
    TFlowToolBar* TBXToolbarObjects = nullptr;
    TFlowToolBar* TBXToolbarShowHide = nullptr;

    QAction* NewFunctionAct = nullptr;
    QAction* NewProcedureAct = nullptr;
    QAction* NewPackageAct = nullptr;
    QAction* NewPackageBodyAct = nullptr;
    QAction* NewTriggerAct = nullptr;
    QAction* DropAct = nullptr;
    QAction* CompileAct = nullptr;
    QAction* actCompileInvalid = nullptr;
    QAction* actRefreshObjects = nullptr;
    QAction* actExecute = nullptr;
    QAction* actShortcutExecute = nullptr;
    QAction* actTriggerEnable = nullptr;
    QAction* actTriggerDisable = nullptr;
    QAction* actShowFunctions = nullptr;
    QAction* actShowProcedures = nullptr;
    QAction* actShowPackages = nullptr;
    QAction* actShowPackBodies = nullptr;
    QAction* actShowTriggers = nullptr;
    QAction* actSortObject = nullptr;
    QAction* actDBMSOutput = nullptr;
    QMenu* NewMenu = nullptr;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void UpdateActions() override;
    ISQL& Dialect() const;
    // The row the current object was read from: the package's row for a member.
    QModelIndex CurrentRow() const { return currentRow_; }
    void SetParametersOpen(bool open);
    void ClearLog();
    void AddLog(const AnsiString& line);
    // The list of objects, where the user picks what to read or change.
    QWidget* FirstControl() const override;
    void SetCurrentRow(const QModelIndex& row) { currentRow_ = row; }
    // True when the row is a new object's, whose template stays in the editor until it is
    // compiled or the row is left.
    bool KeepsTemplate(const QModelIndex& row);
    // Every object of the kinds the window makes, as the server lists them.
    virtual void FillListing(TVirtualGridModel* listing);

  private:
    void CreateObjectActions();
    void CreateBars();
    void SetUpLists();
    void HideForServer();
    // Asks what becomes of the editor's uncompiled edits before the selection or a refill of
    // the list leaves them; false keeps editing (the selection goes back).
    bool SettleEdits();
    void SelectionChanged(const QModelIndex& node, const QModelIndex& previous);
    void SetRowValidity(const QModelIndex& row);
    void ForgetCurrentObject();
    // After a new object's first compile its row takes the name and identifier the server's
    // list gives the object, so that it is read back from the server when selected again.
    void AdoptListing(const QModelIndex& row);
    void FillParamsGrid();
    void ShowReturnedRows();
    void ReadOutputLines();

    QPersistentModelIndex templateRow_;
    QPersistentModelIndex currentRow_;
    bool revertingSelection_ = false;
    // The list keeps its width, the log and parameters their share of the height.
    TLeftPanelWidth* leftPanel_ = nullptr;
    TLastPaneShare* bottomPane_ = nullptr;
};

// The main window's factory of the stored objects window.
T_ChildWin* CreateChildObjects(QWidget* owner, TStatusBar* const* statusBar);
