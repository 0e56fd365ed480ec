/*
 * Shows the replacement row and the "Replace All" button that the base dialog hides. "Replace All"
 * is enabled exactly when OK is, that is, only while the search text is non-empty. On any close
 * but Cancel, the replacement text also moves to the top of its own history.
 */
#include "childwin/T_TextReplaceDialog.h"

#include "ui_T_TextSearchDialog.h"

T_TextReplaceDialog::T_TextReplaceDialog(QWidget* owner) : T_TextSearchDialog(owner)
{
    setWindowTitle("Replace Text");
    ui->Label2->show();
    ui->cbReplaceText->show();
    ui->btnAll->show();
}

T_TextSearchDialog::TTypedText T_TextReplaceDialog::Replacement() const
{
    return TypedIn(ui->cbReplaceText);
}

void T_TextReplaceDialog::SetReplacement(const TTypedText& replacement)
{
    SetTyped(ui->cbReplaceText, replacement);
}

void T_TextReplaceDialog::cbSearchTextChange()
{
    T_TextSearchDialog::cbSearchTextChange();
    ui->btnAll->setEnabled(ui->btnOK->isEnabled());
}

void T_TextReplaceDialog::FormCloseQuery(int result)
{
    T_TextSearchDialog::FormCloseQuery(result);
    if (result != QDialog::Rejected)
        PutTextOnTop(ui->cbReplaceText);
}
