#pragma once

#include <memory>

#include <QDialog>

#include "shell/TEnvironmentOptions.h"

namespace Ui
{
class T_EnvirForm;
}

// "Environment options": preferences, editor look, syntax colours and formatter choices.
// OK stores them all, or, when a field holds something that cannot be stored, none of them:
// the window says which field and stays open. Open windows then show the new values.
class T_EnvirForm : public QDialog
{
    Q_OBJECT

  public:
    explicit T_EnvirForm(QWidget* owner);
    ~T_EnvirForm() override;

    void OKBtnClick();
    void cbUseTabClick();
    void cbAfterCommaClick();
    void cbBeforeCommaClick();

    void LoadSettings();
    // False, writing nothing, when a field cannot be stored.
    bool SaveSettings();
    void UpdateFontPreview();
    void UpdateIndentControls();

  private:
    void BuildSyntaxRows();
    void BindNumberFields();
    void Show(const TEnvironmentOptions::Setting& setting, const TEnvironmentOptions::Value& value);
    TEnvironmentOptions::Value Entered(const TEnvironmentOptions::Setting& setting) const;
    void PointAt(const AnsiString& control);

    std::unique_ptr<Ui::T_EnvirForm> ui;
};

// Shows the environment options modally with the given owner.
void ShowEnvironmentOptions(QWidget* owner);
