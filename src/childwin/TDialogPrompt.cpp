/*
 * Asks the user questions through Qt's modal dialogs, each parented to owner_. The button a dialog
 * returns is mapped back to the IUserPrompt answer types. The file pickers show only the SQL
 * filter and return an empty string when no file is chosen.
 */
#include "childwin/TDialogPrompt.h"

#include <algorithm>

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "childwin/T_ChangeName.h"

namespace
{

const QString SqlFilesFilter = "SQL files (*.sql);;All files (*)";

} // namespace

bool TDialogPrompt::Confirm(const AnsiString& text, const AnsiString& caption, TButtons buttons)
{
    // YesNo gets Yes and No buttons with Yes as the default. Any other value of buttons gets Ok
    // and Cancel with Ok as the default.
    const bool yesNo = buttons == TButtons::YesNo;
    const QMessageBox::StandardButtons choices =
        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Cancel;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(owner_, QString::fromStdString(caption), QString::fromStdString(text),
                              choices, yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    // Any answer other than Yes or Ok gives false.
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

IUserPrompt::TChoice TDialogPrompt::Choose(const AnsiString& text, const AnsiString& caption)
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        owner_, QString::fromStdString(caption), QString::fromStdString(text),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        return TChoice::Yes;
    // Any answer that is neither Yes nor No counts as Cancel.
    return answer == QMessageBox::No ? TChoice::No : TChoice::Cancel;
}

int TDialogPrompt::ChooseAction(const AnsiString& text, const AnsiString& caption,
                                const std::vector<AnsiString>& buttons)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::NoButton, owner_);
    std::vector<QAbstractButton*> shown;
    // Every button accepts except the last, which takes the reject role. For example, with three
    // buttons, index 2 rejects.
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        const bool last = index + 1 == buttons.size();
        shown.push_back(box.addButton(QString::fromStdString(buttons[index]),
                                      last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    if (!shown.empty()) {
        // A reflex Enter gives up nobody's text: neither the tab's nor the file's.
        box.setDefaultButton(qobject_cast<QPushButton*>(shown.back()));
        // Escape also picks the last button, so closing the box gives the same answer as clicking
        // it.
        box.setEscapeButton(shown.back());
    }
    box.exec();
    const auto chosen = std::find(shown.begin(), shown.end(), box.clickedButton());
    // The answer is the index of the clicked button. When no shown button was clicked, the index
    // of the last button is returned instead. With an empty button list, that is -1.
    return chosen == shown.end() ? int(buttons.size()) - 1 : int(chosen - shown.begin());
}

AnsiString TDialogPrompt::ChooseOpenFile()
{
    return QFileDialog::getOpenFileName(owner_, QString(), QString(), SqlFilesFilter).toStdString();
}

AnsiString TDialogPrompt::ChooseSaveFile(const AnsiString& startName)
{
    QFileDialog dialog(owner_, QString(), QString(), SqlFilesFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds "sql" when the name the user types has no suffix.
    dialog.setDefaultSuffix("sql");
    dialog.selectFile(QString::fromStdString(startName));
    // A cancelled dialog, or one that selected no file, gives the empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

bool TDialogPrompt::AskName(AnsiString& value, const AnsiString& caption, const AnsiString& label)
{
    T_ChangeName dialog(owner_, value, caption, label, false);
    return dialog.exec() == QDialog::Accepted;
}
