#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QDialog>

#include "core/AnsiString.h"

class QLineEdit;
class TManagedConnection;
namespace Ui
{
class T_BaseDialogForm;
}

// The base of every modal dialog that composes a DDL or job statement. A descendant turns
// its controls into SQLText in BuildSQL; Preview shows the text in an editable preview that
// can run it, Schedule (Oracle) hands it to the job dialog, Execute runs it on the dialog's
// connection and closes the dialog after a good run. A failure, in BuildSQL or in the run,
// leaves the dialog open with all its entries. A dialog whose statement needs another after it
// (a comment on what it made) puts both into SQLText, so the preview shows every statement
// that runs: Execute runs the first, closes the dialog, and then runs the others. A statement
// holding a secret is never handed to the job dialog: a job's code is kept readable on the server.
class T_BaseDialogForm : public QDialog
{
    Q_OBJECT

  public:
    // Opens the job dialog over the owner with the statement as its code (installed by the
    // job dialog's own code; until then Schedule shows nothing).
    using TJobDialog = std::function<void(QWidget* owner, TManagedConnection* connection,
                                          const AnsiString& jobText)>;
    static void SetJobDialog(TJobDialog dialog);

    T_BaseDialogForm(QWidget* owner, TManagedConnection* connection);
    ~T_BaseDialogForm() override;

    virtual void BuildSQL() {}
    // The statement as it runs: a dialog whose SQLText shows secrets masked puts them back
    // here, and only here.
    virtual AnsiString Unmasked(const AnsiString& shown) const { return shown; }
    // The name the server stores for the object the dialog makes or renames; empty for a
    // dialog that names none.
    virtual AnsiString NewName() const { return ""; }

    // Runs the statement; after a good run StatementRan, then the statements after it.
    void btnExecuteClick();
    // The statement in the editable preview; when the preview ran it, StatementRan.
    void btnPreviewClick();
    void btnScheduleClick();

    AnsiString SQLText;
    TManagedConnection* const Connection;

  protected:
    // Where a descendant puts its controls.
    QWidget* Panel() const;
    // A widget filling the panel, for a descendant's form to be set up on.
    QWidget* NewContent();
    // Preview and Schedule narrowed to their pictures, for a dialog too small for their
    // captions.
    void PicturesOnlyOnPreviewAndSchedule();
    // What follows a good run of the statement, from Execute or from the preview's Execute:
    // the dialog closes, so the statement cannot be run twice.
    virtual void StatementRan();
    // The message of a statement after the first that failed, the first having done its work.
    virtual AnsiString FollowingFailed(const AnsiString& error) const;

    // Set by BuildSQL when SQLText holds more than one statement, each ended by a ";" at a
    // line end.
    bool SeveralStatements = false;
    // Two statements as such a text holds them: each ended by one ";" at its line end.
    static AnsiString FollowedBy(const AnsiString& statement, const AnsiString& next);
    // The name the server stores for the one typed into the box.
    AnsiString StoredName(const QLineEdit* typed) const;
    // A box for a name wide enough for the names the dialog proposes (table, column and a
    // kind joined), at the desktop's font: beside its label and suggest button it was squeezed
    // to a few characters.
    static void RoomForName(QLineEdit* box);
    // The first time it shows, the dialog puts the keyboard into its first field.
    void showEvent(QShowEvent* event) override;

    std::unique_ptr<Ui::T_BaseDialogForm> base;

  private:
    // The statements of the text in the order they run.
    std::vector<AnsiString> Statements(const AnsiString& text) const;
    // The dialog's own controls come before its buttons in the Tab order: the buttons are made
    // first, and the keyboard started on Execute.
    void ButtonsLastInTabOrder();
    // The first control of the dialog's own that takes the keyboard, else Execute.
    QWidget* FirstField();

    bool shown_ = false;
};
