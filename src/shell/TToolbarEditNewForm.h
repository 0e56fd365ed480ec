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
// stores both; Cancel puts back the tooltips and the theme shown at the opening, or at the last
// Apply.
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
    // The theme and tooltips at the opening or the last Apply, which Cancel puts back.
    AnsiString shownTheme_;
    bool shownTooltips_ = true;
};
