#pragma once

#include <memory>

#include <QDialog>

namespace Ui
{
class T_DateTimeDialog;
}

// Converts between a day number (days since 30 December 1899, time as the fraction) and the
// same moment in a date picker and a time picker, both ways as the user edits either side.
class T_DateTimeDialog : public QDialog
{
    Q_OBJECT

  public:
    explicit T_DateTimeDialog(QWidget* owner = nullptr);
    ~T_DateTimeDialog() override;

    // Writes the value into the edit, which sets the pickers.
    void SetValue(double value);

    void FormShow();
    void edtDateTimeChange();
    void dtpDateChange();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::unique_ptr<Ui::T_DateTimeDialog> ui;
};

// Shows the converter modally with value in it and frees it when it closes.
void ShowDateTimeDialog(QWidget* owner, double value);
