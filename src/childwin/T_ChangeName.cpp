/*
 * Modal one-line input dialog bound to the caller's variable by reference. The constructor shows
 * the current value, OK copies a non-empty text back and accepts, and Cancel rejects with the
 * variable untouched. The variable must outlive the dialog.
 */
#include "childwin/T_ChangeName.h"

#include "core/ui/Guarded.h"
#include "ui_T_ChangeName.h"

T_ChangeName::T_ChangeName(QWidget* owner, AnsiString& value, const AnsiString& caption,
                           const AnsiString& label, bool password)
    : QDialog(owner), ui(std::make_unique<Ui::T_ChangeName>()), value_(value)
{
    ui->setupUi(this);
    setWindowTitle(QString::fromStdString(caption));
    ui->lblName->setText(QString::fromStdString(label));
    ui->edtName->setText(QString::fromStdString(value));
    if (password) {
        ui->edtName->setEchoMode(QLineEdit::Password);
        ui->edtName->setStyleSheet("lineedit-password-character: 42;"); // "*"
    }
    connect(ui->btnOK, &QPushButton::clicked, this, Guarded(this, &T_ChangeName::btnOKClick));
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

T_ChangeName::~T_ChangeName() = default;

void T_ChangeName::btnOKClick()
{
    // An empty field keeps the old value, yet the dialog still closes as Accepted.
    if (!ui->edtName->text().isEmpty())
        value_ = ui->edtName->text().toStdString();
    accept();
}
