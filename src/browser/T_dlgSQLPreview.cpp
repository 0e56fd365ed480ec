#include "browser/T_dlgSQLPreview.h"

#include <QAction>
#include <Qsci/qsciscintilla.h>

#include "browser/TPreviewRun.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "editor/SynEditInitialize.h"
#include "ui_T_dlgSQLPreview.h"

namespace
{

constexpr int ErrorMarker = 1;
constexpr int ErrorTextIndicator = 9;
const QColor ErrorBackground(0x80, 0x00, 0x80); // purple
const QColor ErrorText(0xFF, 0xFF, 0xFF);       // white

} // namespace

T_dlgSQLPreview::T_dlgSQLPreview(QWidget* owner, const AnsiString& sql,
                                 TManagedConnection* connection)
    : QDialog(owner), Connection(connection), ui(std::make_unique<Ui::T_dlgSQLPreview>())
{
    ui->setupUi(this);
    QsciScintilla* editor = ui->SynEdit;
    SynEditInitialize(editor);
    editor->setMarginWidth(0, 0);
    editor->setMarginWidth(1, 0);
    editor->markerDefine(QsciScintilla::Background, ErrorMarker);
    editor->setMarkerBackgroundColor(ErrorBackground, ErrorMarker);
    editor->indicatorDefine(QsciScintilla::TextColorIndicator, ErrorTextIndicator);
    editor->setIndicatorForegroundColor(ErrorText, ErrorTextIndicator);
    editor->setText(QString::fromStdString(sql));

    NewEditAction("actUndo", "&Undo", QKeySequence("Ctrl+Z"), &T_dlgSQLPreview::actUndoExecute);
    NewEditAction("actRedo", "&Redo", QKeySequence("Ctrl+Y"), &T_dlgSQLPreview::actRedoExecute);
    NewEditAction("actSelectAll", "Select All", QKeySequence("Ctrl+A"),
                  &T_dlgSQLPreview::actSelectAllExecute);

    connect(editor, &QsciScintilla::textChanged, this, &T_dlgSQLPreview::SynEditProcessCommand);
    connect(editor, &QsciScintilla::cursorPositionChanged, this,
            &T_dlgSQLPreview::SynEditProcessCommand);
    connect(ui->btnExecute, &QPushButton::clicked, this, &T_dlgSQLPreview::btnExecuteClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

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
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
}

AnsiString T_dlgSQLPreview::EditorText() const
{
    return ui->SynEdit->text().toStdString();
}

void T_dlgSQLPreview::btnExecuteClick()
{
    ErrorLinePainted = false;
    const QsciScintilla* editor = ui->SynEdit;
    const AnsiString text =
        (editor->hasSelectedText() ? editor->selectedText() : editor->text()).toStdString();
    if (!text.empty()) {
        const bool inTransaction = Connection->GetConnection()->InTransaction();
        RunStatement(text, !inTransaction);
    }
    accept();
}

// A failure leaves the preview open: the user's edits and the painted error line stay.
void T_dlgSQLPreview::RunStatement(const AnsiString& text, bool ownTransaction)
{
    int lineFrom = -1, indexFrom = -1, lineTo = -1, indexTo = -1;
    ui->SynEdit->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    const int firstSelectedLine = ui->SynEdit->hasSelectedText() ? lineFrom + 1 : 0;
    const auto errorAt = [&](TErrorPosition position) {
        ShowErrorAt(position.Line, position.Column, firstSelectedLine);
    };
    IBaseConnection& connection = *Connection->GetConnection();
    if (ownTransaction)
        TPreviewRun::Run(connection, *Query, text, errorAt);
    else
        TPreviewRun::RunStatement(connection, *Query, text, false, errorAt);
}

void T_dlgSQLPreview::ShowErrorAt(int line, int column, int firstSelectedLine)
{
    const int editorLine = firstSelectedLine > 0 ? line + firstSelectedLine - 1 : line;
    ui->SynEdit->setCursorPosition(editorLine - 1, column > 0 ? column - 1 : 0);
    ErrorLine = editorLine;
    SynEditSpecialLineColors();
}

void T_dlgSQLPreview::SynEditSpecialLineColors()
{
    QsciScintilla* editor = ui->SynEdit;
    editor->markerDeleteAll(ErrorMarker);
    editor->clearIndicatorRange(0, 0, editor->lines(), 0, ErrorTextIndicator);
    if (ErrorLine < 1)
        return;
    const int line = ErrorLine - 1;
    editor->markerAdd(line, ErrorMarker);
    editor->fillIndicatorRange(line, 0, line, editor->lineLength(line), ErrorTextIndicator);
    ErrorLinePainted = true;
}

void T_dlgSQLPreview::SynEditProcessCommand()
{
    if (!ErrorLinePainted || ErrorLine < 1)
        return;
    ErrorLine = -1;
    SynEditSpecialLineColors();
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
