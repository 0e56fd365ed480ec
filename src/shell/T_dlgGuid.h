#pragma once

#include <memory>

#include <QDialog>

namespace Ui
{
class T_dlgGuid;
}

// Shows a new GUID in registry form for the user to copy; "Generate" makes another.
class T_dlgGuid : public QDialog
{
    Q_OBJECT

  public:
    explicit T_dlgGuid(QWidget* owner = nullptr);
    ~T_dlgGuid() override;

    void btnGenerateClick();

  private:
    std::unique_ptr<Ui::T_dlgGuid> ui;
};

// Shows a GUID dialog modally and frees it when it closes.
void ShowGuidDialog(QWidget* owner);
