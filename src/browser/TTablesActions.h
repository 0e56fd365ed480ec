#pragma once

#include <QObject>

#include "core/AnsiString.h"
#include "dialects/TColumnEdit.h"

class QAction;
class QMenu;
class QModelIndex;
class QWidget;
class T_ChildTables;
class TVirtualGrid;
struct TScriptTable;
class TTableScripts;

// The tables window's actions on the selected object and on its detail grids: create, drop,
// rename and truncate objects; add, drop, rename and change columns; create, drop, rename and
// rebuild indexes; create, drop, enable and disable constraints; Oracle analysis, PostgreSQL
// vacuum, SQL Server recompile; and the statement scripts put on the clipboard. Dialogs open
// modally over the window on its connection; drops ask first. After a change the grids it
// touched are read again, as each handler says.
class TTablesActions : public QObject
{
    Q_OBJECT

  public:
    explicit TTablesActions(T_ChildTables& window);

    void actCreateTableExecute();
    void actCreateViewExecute();
    void actCreateSequenceExecute();
    void actDropTableExecute();
    void actRenameTableExecute();
    void actTruncateTableExecute();
    void actAddColumnExecute();
    void actDropColumnExecute();
    void actRenameColumnExecute();
    void ColumnsGridNewText(const QModelIndex& node, int column, const AnsiString& text);
    void ColumnsGridChecked(const QModelIndex& node);
    void actApplyColumnExecute();
    void actCreateIndexExecute();
    void actDropIndexExecute();
    void actRenameIndexExecute();
    void actRebuildIndexExecute();
    void actCreateConstraintExecute();
    void actDropConstraintExecute();
    void actDisableConstraintExecute();
    void actVacuumExecute();
    void actRebuildTableExecute();
    void actCreateToCpdExecute();
    void actSelectToCpdExecute();
    void actInsertToCpdExecute();
    void actUpdateToCpdExecute();
    void actDeleteToCpdExecute();
    // Sets what each action shows and enables from the server and the selection.
    void UpdateActions();

    // The statement of the last column edit, run by Apply changes.
    void BuildColumnChange(TColumnProperty property, int row, const AnsiString& text);

  private:
    QAction* NewAction(const char* name, const QString& caption, const QString& hint,
                       void (TTablesActions::*handler)());
    void CreateActions();
    void CreateAnalyzeActions();
    void CreateMenus();
    // A submenu whose entry in the bars and menus carries the hint.
    QMenu* HintedMenu(const QString& caption, const QString& hint);
    QWidget* GridBar(TVirtualGrid* grid, std::initializer_list<QAction*> actions);
    // Opens a dialog modally over the window; the dialog is freed at once.
    template <class Dialog, class... Args> void ShowDialog(Args&&... args);
    // Opens a dialog that makes or renames an object of the list (of the kind given); the list
    // is read again with that object selected, or, when the dialog made none, the one selected
    // before.
    template <class Dialog, class... Args> void ShowListDialog(int kind, Args&&... args);
    bool Confirm(const AnsiString& question);
    void RunStatement(const AnsiString& sql);
    void RefillColumns();
    void RefillKeys();
    void RefillConstraints();
    AnsiString Selected(TVirtualGrid* grid, int column) const;
    TScriptTable ScriptTable() const;
    void ToClipboard(const AnsiString& text);
    void CopyScript(AnsiString (TTableScripts::*script)() const);

    T_ChildTables& window_;

  public:
    QAction* actCreateTable = nullptr;
    QAction* actCreateView = nullptr;
    QAction* actCreateSequence = nullptr;
    QAction* actDropTable = nullptr;
    QAction* actRenameTable = nullptr;
    QAction* actTruncateTable = nullptr;
    QAction* actAddColumn = nullptr;
    QAction* actDropColumn = nullptr;
    QAction* actRenameColumn = nullptr;
    QAction* actApplyColumn = nullptr;
    QAction* actCreateIndex = nullptr;
    QAction* actDropIndex = nullptr;
    QAction* actRenameIndex = nullptr;
    QAction* actRebuildIndex = nullptr;
    QAction* actCreateConstraint = nullptr;
    QAction* actDropConstraint = nullptr;
    QAction* actDisableConstraint = nullptr;
    QAction* actVacuum = nullptr;
    QAction* actRebuildTable = nullptr;
    QAction* actCreateToCpd = nullptr;
    QAction* actSelectToCpd = nullptr;
    QAction* actInsertToCpd = nullptr;
    QAction* actUpdateToCpd = nullptr;
    QAction* actDeleteToCpd = nullptr;
    QMenu* AnalyzeMenu = nullptr;
};
