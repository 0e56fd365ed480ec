#pragma once

#include <memory>

#include <QDialog>

namespace Ui
{
class T_dlgObjectChange;
}

// The question put when the user leaves a stored object whose edits are not compiled.
class T_dlgObjectChange : public QDialog
{
    Q_OBJECT

  public:
    // The results the buttons give; closing the box is CancelChanges.
    enum TResult { Compile = 1, CancelChanges = 2, KeepEditing = 5 };

    explicit T_dlgObjectChange(QWidget* owner);
    ~T_dlgObjectChange() override;

    std::unique_ptr<Ui::T_dlgObjectChange> ui;

  protected:
    void reject() override;
};
