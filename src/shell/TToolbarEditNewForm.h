#pragma once

#include <memory>

#include "shell/TToolbarEditForm.h"

namespace Ui
{
class TToolbarEditNewForm;
}

// "Customize Toolbar" as the main window opens it for its side bar: the buttons stay as they
// are (the page "Commands" is disabled, the page "Toolbars" hidden); the page "Options" adds
// whether the bars' buttons show tooltips and the visual theme, which changes at a click. OK
// stores both; Cancel, also after an Apply, puts back the tooltips of the opening and the theme
// stored, so that what shows after the dialog is what the next start shows.
class TToolbarEditNewForm : public TToolbarEditForm
{
    Q_OBJECT

  public:
    TToolbarEditNewForm(QWidget* owner, const AnsiString& key, QToolBar* toolbar);
    ~TToolbarEditNewForm() override;

    void rgThemesClick(int theme);
    void btnApplyClick() override;
    void btnOKClick() override;
    void reject() override;

    // The theme stored when the dialog opened.
    AnsiString SavedTheme;

  private:
    std::unique_ptr<Ui::TToolbarEditNewForm> options_;
    QButtonGroup* themes_ = nullptr;
    AnsiString key_;
    // The tooltips at the opening, which Cancel puts back.
    bool openingTooltips_ = true;
};
