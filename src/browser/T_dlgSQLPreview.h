#pragma once

#include <functional>
#include <memory>

#include <QDialog>

#include "core/AnsiString.h"

class IBaseQuery;
class QAction;
class TManagedConnection;
namespace Ui
{
class T_dlgSQLPreview;
}

// The editable preview of a composed statement. Execute runs the selection, or else the whole
// text, in the transaction open on the connection or in one of its own, and closes the
// preview after a good run. A text of several statements (Script), each ended by a ";" at a
// line end, runs one statement after another in that transaction. A failed run keeps the preview
// open with the user's text and has its editor paint the failing line white on purple until the
// next editor command.
class T_dlgSQLPreview : public QDialog
{
    Q_OBJECT

  public:
    T_dlgSQLPreview(QWidget* owner, const AnsiString& sql, TManagedConnection* connection);
    ~T_dlgSQLPreview() override;

    void btnExecuteClick();
    void RunStatement(const AnsiString& text, bool ownTransaction);
    void actUndoExecute();
    void actRedoExecute();
    void actSelectAllExecute();

    AnsiString EditorText() const;
    // The error line of the last failed run, below 1 for none, as the editor holds it.
    int ErrorLine() const;
    bool ErrorLinePainted() const;

    TManagedConnection* const Connection;
    std::shared_ptr<IBaseQuery> Query;
    // Puts back what the shown text masks (a password) just before a run; none by default.
    std::function<AnsiString(const AnsiString&)> Unmask;
    // The text holds several statements.
    bool Script = false;

    std::unique_ptr<Ui::T_dlgSQLPreview> ui;

  private:
    QAction* NewEditAction(const char* name, const QString& caption, const QKeySequence& keys,
                           void (T_dlgSQLPreview::*handler)());
};
