#include "childwin/TDialogPrompt.h"

#include <QFileDialog>
#include <QMessageBox>

#include "childwin/T_ChangeName.h"

namespace
{

const QString SqlFilesFilter = "SQL files (*.sql);;All files (*)";

} // namespace

bool TDialogPrompt::Confirm(const AnsiString& text, const AnsiString& caption, TButtons buttons)
{
    const bool yesNo = buttons == TButtons::YesNo;
    const QMessageBox::StandardButtons choices =
        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Cancel;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(owner_, QString::fromStdString(caption), QString::fromStdString(text),
                              choices, yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

IUserPrompt::TChoice TDialogPrompt::Choose(const AnsiString& text, const AnsiString& caption)
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        owner_, QString::fromStdString(caption), QString::fromStdString(text),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        return TChoice::Yes;
    return answer == QMessageBox::No ? TChoice::No : TChoice::Cancel;
}

AnsiString TDialogPrompt::ChooseOpenFile()
{
    return QFileDialog::getOpenFileName(owner_, QString(), QString(), SqlFilesFilter).toStdString();
}

AnsiString TDialogPrompt::ChooseSaveFile(const AnsiString& startName)
{
    QFileDialog dialog(owner_, QString(), QString(), SqlFilesFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("sql");
    dialog.selectFile(QString::fromStdString(startName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

bool TDialogPrompt::AskName(AnsiString& value, const AnsiString& caption, const AnsiString& label)
{
    T_ChangeName dialog(owner_, value, caption, label, false);
    return dialog.exec() == QDialog::Accepted;
}
