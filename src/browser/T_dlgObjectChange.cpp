/*
 * Shows a fixed-size question with three buttons, each ending the dialog with its own TResult
 * code.
 */
#include "browser/T_dlgObjectChange.h"

#include "core/ui/TFixedDialogSize.h"
#include "ui_T_dlgObjectChange.h"

T_dlgObjectChange::T_dlgObjectChange(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::T_dlgObjectChange>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    resize(264, 97);
    TFixedDialogSize::Keep(this);
    connect(ui->btnKeep, &QPushButton::clicked, this, [this] { done(KeepEditing); });
    connect(ui->btnCompile, &QPushButton::clicked, this, [this] { done(Compile); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { done(CancelChanges); });
}

T_dlgObjectChange::~T_dlgObjectChange() = default;

// Escape and the close button go through reject, so they end with CancelChanges instead of
// QDialog's 0.
void T_dlgObjectChange::reject()
{
    done(CancelChanges);
}
