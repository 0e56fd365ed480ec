/*
 * Shows a composed statement in an editable editor and runs it on Execute. The constructor sets up
 * the editor, its undo, redo and select-all shortcuts and one query on the connection.
 * btnExecuteClick takes the selection or the whole text, applies Unmask when set, and passes the
 * result to RunStatement. RunStatement turns the text into pieces and hands them to
 * TPreviewRun::RunPieces, with a callback that marks the failing position in the editor. The
 * dialog is accepted only after RunStatement returns.
 */
#include "browser/T_dlgSQLPreview.h"

#include <QAction>

#include "browser/TPreviewRun.h"
#include "childwin/SynEditInitialize.h"
#include "childwin/TSynEdit.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/ui/Guarded.h"
#include "ui_T_dlgSQLPreview.h"

T_dlgSQLPreview::T_dlgSQLPreview(QWidget* owner, const AnsiString& sql,
                                 TManagedConnection* connection)
    : QDialog(owner), Connection(connection), ui(std::make_unique<Ui::T_dlgSQLPreview>())
{
    ui->setupUi(this);
    TSynEdit* editor = ui->SynEdit;
    SynEditInitialize(editor);
    // The preview shows no gutter.
    editor->setMarginWidth(0, 0);
    editor->setMarginWidth(1, 0);
    editor->setText(QString::fromStdString(sql));

    NewEditAction("actUndo", "&Undo", QKeySequence("Ctrl+Z"), &T_dlgSQLPreview::actUndoExecute);
    NewEditAction("actRedo", "&Redo", QKeySequence("Ctrl+Y"), &T_dlgSQLPreview::actRedoExecute);
    NewEditAction("actSelectAll", "Select All", QKeySequence("Ctrl+A"),
                  &T_dlgSQLPreview::actSelectAllExecute);

    connect(ui->btnExecute, &QPushButton::clicked, this,
            Guarded(this, &T_dlgSQLPreview::btnExecuteClick));
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The query is made once here, and every later run of this preview reuses it through
    // RunStatement.
    Query = NewQuery(Connection, false);
}

T_dlgSQLPreview::~T_dlgSQLPreview() = default;

QAction* T_dlgSQLPreview::NewEditAction(const char* name, const QString& caption,
                                        const QKeySequence& keys,
                                        void (T_dlgSQLPreview::*handler)())
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(keys);
    // With this context the keys work while focus is anywhere inside this dialog, and not in other
    // windows.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, Guarded(this, handler));
    addAction(action);
    return action;
}

AnsiString T_dlgSQLPreview::EditorText() const
{
    return ui->SynEdit->text().toStdString();
}

int T_dlgSQLPreview::ErrorLine() const
{
    return ui->SynEdit->ErrorLine();
}

bool T_dlgSQLPreview::ErrorLinePainted() const
{
    return ui->SynEdit->ErrorLinePainted();
}

void T_dlgSQLPreview::btnExecuteClick()
{
    TSynEdit* editor = ui->SynEdit;
    editor->MarkErrorLineUnseen();
    const AnsiString text =
        (editor->hasSelectedText() ? editor->selectedText() : editor->text()).toStdString();
    TPreviewRun::RefuseEmpty(text);
    // If the connection already has an open transaction, the run joins it and ownTransaction is
    // false. Otherwise ownTransaction is true.
    const bool inTransaction = Connection->GetConnection()->InTransaction();
    // Unmask is applied only to the text sent to the server, so the editor keeps showing the
    // masked text.
    RunStatement(Unmask ? Unmask(text) : text, !inTransaction);
    accept();
}

// A failure leaves the preview open: the user's edits and the painted error line stay.
void T_dlgSQLPreview::RunStatement(const AnsiString& text, bool ownTransaction)
{
    // Marks one character at the line and column that RunPieces reports for a failure.
    const auto errorAt = [this](TErrorPosition position) {
        ui->SynEdit->ShowErrorAt(position.Line, position.Column, 1);
    };
    const ServerType server = Connection->GetServerType();
    // Without Script the whole text becomes one piece paired with 1; for example, a selected
    // "SELECT 1" gives {{"SELECT 1", 1}}. With Script, Pieces splits the text by the connection's
    // syntax.
    const std::vector<TPreviewRun::TPiece> pieces =
        Script ? TPreviewRun::Pieces(text, Connection->Syntax())
               : std::vector<TPreviewRun::TPiece>{{text, 1}};
    TPreviewRun::RunPieces(*Connection->GetConnection(), server, *Query, pieces, ownTransaction,
                           errorAt);
}

void T_dlgSQLPreview::actUndoExecute()
{
    ui->SynEdit->undo();
}

void T_dlgSQLPreview::actRedoExecute()
{
    ui->SynEdit->redo();
}

void T_dlgSQLPreview::actSelectAllExecute()
{
    ui->SynEdit->selectAll();
}
