/*
 * Sends the change question, known by its caption, to its own dialog and maps that dialog's
 * buttons to Yes, No and Cancel. Every other question goes to TDialogPrompt.
 */
#include "browser/TObjectsPrompt.h"

#include "browser/TObjectsRules.h"
#include "browser/T_dlgObjectChange.h"

IUserPrompt::TChoice TObjectsPrompt::Choose(const AnsiString& text, const AnsiString& caption)
{
    if (caption != TObjectsRules::ChangeCaption)
        return TDialogPrompt::Choose(text, caption);
    T_dlgObjectChange dialog(owner_);
    switch (dialog.exec()) {
    case T_dlgObjectChange::Compile:
        return TChoice::Yes;
    case T_dlgObjectChange::CancelChanges:
        return TChoice::No;
    // Any other result of the dialog, closing it included, counts as Cancel.
    default:
        return TChoice::Cancel;
    }
}
