/*
 * A dialog that shows a new GUID's text in an edit box. The constructor fills it once, each
 * Generate click replaces it and Close accepts; ShowGuidDialog runs one modally on the stack.
 */
#include "shell/T_dlgGuid.h"

#include "core/text/TextRoutines.h"
#include "core/ui/Guarded.h"
#include "ui_T_dlgGuid.h"

T_dlgGuid::T_dlgGuid(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::T_dlgGuid>())
{
    ui->setupUi(this);
    connect(ui->btnGenerate, &QPushButton::clicked, this,
            Guarded(this, &T_dlgGuid::btnGenerateClick));
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    btnGenerateClick();
}

T_dlgGuid::~T_dlgGuid() = default;

void T_dlgGuid::btnGenerateClick()
{
    ui->edtGuid->setText(QString::fromStdString(NewGUIDText()));
}

void ShowGuidDialog(QWidget* owner)
{
    T_dlgGuid dialog(owner);
    dialog.exec();
}
