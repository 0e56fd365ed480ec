/*
 * Keeps a number edit and a pair of date and time pickers in step, in both directions. SetValue
 * only writes the edit; its textChanged then sets the pickers. A change in either picker writes
 * the number back into the edit. On show, the edit takes the focus with its text selected.
 * ShowDateTimeDialog runs a dialog that lives on the stack, modally.
 */
#include "childwin/T_DateTimeDialog.h"

#include <QLocale>
#include <QSignalBlocker>

#include "core/text/DateTimeNumbers.h"
#include "ui_T_DateTimeDialog.h"

using namespace DateTimeNumbers;

T_DateTimeDialog::T_DateTimeDialog(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::T_DateTimeDialog>())
{
    ui->setupUi(this);
    ui->dtpDate->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    // The date picker offers only the dates from FirstDate to LastDate.
    ui->dtpDate->setDateRange(FirstDate, LastDate);
    ui->dtpTime->setDisplayFormat(QLocale().timeFormat(QLocale::ShortFormat));
    ui->btnClose->setAutoDefault(true);
    connect(ui->dtpDate, &QDateEdit::dateChanged, this, &T_DateTimeDialog::dtpDateChange);
    connect(ui->dtpTime, &QTimeEdit::timeChanged, this, &T_DateTimeDialog::dtpDateChange);
    connect(ui->edtDateTime, &QLineEdit::textChanged, this, &T_DateTimeDialog::edtDateTimeChange);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

T_DateTimeDialog::~T_DateTimeDialog() = default;

void T_DateTimeDialog::SetValue(double value)
{
    // setText emits textChanged, so edtDateTimeChange sets both pickers from this value.
    ui->edtDateTime->setText(FormatGeneral(value));
}

void T_DateTimeDialog::FormShow()
{
    ui->edtDateTime->setFocus();
    ui->edtDateTime->selectAll();
}

void T_DateTimeDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The date comes from the whole days before the first ".", the time from the whole number.
// Whatever cannot be read is left as it was, without a message.
void T_DateTimeDialog::edtDateTimeChange()
{
    const QString text = ui->edtDateTime->text();
    // Only the text before the first "." is read as the day. For example, "45000.75" gives day
    // 45000, while the whole text is read again below for the time.
    const std::optional<long long> day = ParseWholeDays(text.section('.', 0, 0));
    const std::optional<QDate> date = day ? DateOfDay(*day) : std::nullopt;
    if (!date)
        return;
    // Set from here, the pickers must not write the edit back.
    const QSignalBlocker dateBlocker(ui->dtpDate);
    // Without these blockers, setDate would run dtpDateChange, which would rewrite the edit the
    // user is typing in.
    const QSignalBlocker timeBlocker(ui->dtpTime);
    ui->dtpDate->setDate(*date);
    // When the whole text cannot be read as a number, the time keeps its former value, even though
    // the date has already changed.
    if (const std::optional<double> number = ParseNumber(text))
        ui->dtpTime->setTime(TimeOfNumber(*number));
}

void T_DateTimeDialog::dtpDateChange()
{
    const double value = NumberOf(ui->dtpDate->date(), ui->dtpTime->time());
    // setText here runs edtDateTimeChange, but that handler blocks the pickers' signals, so the
    // two handlers do not loop.
    ui->edtDateTime->setText(FormatFixed(value));
}

void ShowDateTimeDialog(QWidget* owner, double value)
{
    T_DateTimeDialog dialog(owner);
    dialog.SetValue(value);
    dialog.exec();
}
