/*
 * Turns the search dialog into the replace dialog by showing the replace label, text and Replace
 * All, which the base constructor hides.
 */
#include "editor/T_TextReplaceDialog.h"

#include "ui_T_TextSearchDialog.h"

T_TextReplaceDialog::T_TextReplaceDialog(QWidget* owner) : T_TextSearchDialog(owner)
{
    setWindowTitle("Replace Text");
    ui->Label2->show();
    ui->cbReplaceText->show();
    ui->btnAll->show();
}

QString T_TextReplaceDialog::ReplaceText() const
{
    return ui->cbReplaceText->currentText();
}

void T_TextReplaceDialog::SetReplaceText(const QString& text)
{
    ui->cbReplaceText->setEditText(text);
}

AnsiString T_TextReplaceDialog::ReplaceHistory() const
{
    return HistoryOf(ui->cbReplaceText);
}

void T_TextReplaceDialog::SetReplaceHistory(const AnsiString& history)
{
    SetHistory(ui->cbReplaceText, history);
}

void T_TextReplaceDialog::cbSearchTextChange()
{
    T_TextSearchDialog::cbSearchTextChange();
    // Replace All follows OK, so it is enabled only while there is a search text.
    ui->btnAll->setEnabled(ui->btnOK->isEnabled());
}

void T_TextReplaceDialog::FormCloseQuery(int result)
{
    T_TextSearchDialog::FormCloseQuery(result);
    // The base call has already moved the search text; Replace All (ResultAll) records the replace
    // text too, since only Cancel skips it.
    if (result != QDialog::Rejected)
        PutTextOnTop(ui->cbReplaceText);
}
