/*
 * Collects an Oracle job's code, first run and repeat rule, and builds its statement through
 * TJobStatement. InstallAsScheduler registers a callback through SetJobDialog that opens this
 * dialog modally with given code. Entries reads every control, and the two handlers enable only
 * the fields that the chosen options use.
 */
#include "browser/T_dlgJob.h"

#include "browser/TModalRunner.h"
#include "childwin/SynEditInitialize.h"
#include "core/access/TManagedConnection.h"
#include "ui_T_dlgJob.h"

T_dlgJob::T_dlgJob(QWidget* owner, TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), ui(std::make_unique<Ui::T_dlgJob>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Add Job");
    resize(606, 266 + 40);
    SynEditInitialize(ui->SynEdit);
    // The current moment is read once, so all four date and time pickers start from the same
    // value.
    const QDateTime now = QDateTime::currentDateTime();
    for (QDateEdit* date : {ui->dtpDate, ui->dtpNextDate})
        date->setDate(now.date());
    for (QTimeEdit* time : {ui->dtpTime, ui->dtpNextTime})
        time->setTime(now.time());
    ui->edtIntervalType->setCurrentText("day(s)");
    connect(ui->cbSpecifyNumber, &QCheckBox::toggled, this, &T_dlgJob::cbSpecifyNumberClick);
    // The one handler serves all three radio buttons. A switch fires toggled for both the old and
    // the new choice, and rgIntervalClick reads the final state either way.
    for (QRadioButton* choice : {ui->rbNever, ui->rbEvery, ui->rbAt})
        connect(choice, &QRadioButton::toggled, this, &T_dlgJob::rgIntervalClick);
}

T_dlgJob::~T_dlgJob() = default;

void T_dlgJob::InstallAsScheduler()
{
    SetJobDialog([](QWidget* owner, TManagedConnection* connection, const AnsiString& jobText) {
        // The dialog lives on the stack for the modal run and is destroyed when Exec returns.
        T_dlgJob dialog(owner, connection);
        dialog.SetJobText(jobText);
        TModalRunner::Exec(dialog);
    });
}

void T_dlgJob::SetJobText(const AnsiString& text)
{
    ui->SynEdit->setText(QString::fromStdString(text));
}

void T_dlgJob::cbSpecifyNumberClick()
{
    ui->edtJobNumber->setEnabled(ui->cbSpecifyNumber->isChecked());
}

void T_dlgJob::rgIntervalClick()
{
    const bool every = ui->rbEvery->isChecked();
    const bool at = ui->rbAt->isChecked();
    ui->edtInterval->setEnabled(every);
    ui->edtIntervalType->setEnabled(every);
    ui->dtpNextDate->setEnabled(at);
    ui->dtpNextTime->setEnabled(at);
}

TJobEntries T_dlgJob::Entries() const
{
    TJobEntries entries;
    entries.Code = ui->SynEdit->text().toStdString();
    entries.SpecifyNumber = ui->cbSpecifyNumber->isChecked();
    entries.JobNumber = ui->edtJobNumber->text().toStdString();
    // The first run joins the separate date and time pickers into one value.
    entries.FirstRun = QDateTime(ui->dtpDate->date(), ui->dtpTime->time());
    entries.Repeat = ui->rbEvery->isChecked() ? TJobRepeat::Every
                     : ui->rbAt->isChecked()  ? TJobRepeat::At
                                              : TJobRepeat::Never;
    // Count, Unit and NextRun are read whatever Repeat says.
    entries.Count = ui->edtInterval->value();
    entries.Unit = ui->edtIntervalType->currentText().toStdString();
    entries.NextRun = QDateTime(ui->dtpNextDate->date(), ui->dtpNextTime->time());
    return entries;
}

void T_dlgJob::BuildSQL()
{
    SQLText = TJobStatement::Build(Connection->GetServerType(), Entries());
}
