/*
 * Extends the toolbar dialog with tooltip and theme choices placed in its Options tab, while the
 * button lists stay out of reach. The constructor reads the opening tooltips and the stored theme,
 * which reject puts back. A theme click applies that theme at once, and Apply sets the tooltips.
 * OK writes both values under the key before the base OK stores the bar.
 */
#include "shell/TToolbarEditNewForm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/settings/TConfig.h"
#include "core/ui/Guarded.h"
#include "shell/TThemes.h"
#include "shell/TToolbarLayout.h"
#include "ui_TToolbarEditForm.h"
#include "ui_TToolbarEditNewForm.h"

TToolbarEditNewForm::TToolbarEditNewForm(QWidget* owner, const AnsiString& key, QToolBar* toolbar)
    : TToolbarEditForm(owner, key, toolbar), options_(std::make_unique<Ui::TToolbarEditNewForm>()),
      key_(key)
{
    QTabWidget* pages = ui->PageControl;
    pages->setTabVisible(pages->indexOf(ui->tabToolbars), false);
    pages->setTabEnabled(pages->indexOf(ui->tabCommands), false);
    pages->setCurrentWidget(ui->tabOptions);
    auto* added = new QWidget(ui->tabOptions);
    options_->setupUi(added);
    auto* column = static_cast<QVBoxLayout*>(ui->tabOptions->layout());
    // The added widget goes in before the column's last item, so it sits above whatever ends the
    // column.
    column->insertWidget(column->count() - 1, added);

    openingTooltips_ = TToolbarLayout::TooltipsShown();
    options_->CheckBox1->setChecked(openingTooltips_);
    // clicked fires only for the user's clicks, not for the setChecked call above.
    connect(options_->CheckBox1, &QCheckBox::clicked, this, [this] { EnableApply(true); });

    SavedTheme = TThemes::Stored(key_);
    const QStringList& names = TThemes::Names();
    themes_ = new QButtonGroup(this);
    auto* grid = static_cast<QGridLayout*>(options_->rgThemes->layout());
    for (int theme = 0; theme < names.size(); ++theme) {
        auto* choice = new QRadioButton(names[theme], options_->rgThemes);
        choice->setObjectName("rbTheme" + names[theme]);
        themes_->addButton(choice, theme);
        // Each column holds three rows, so theme 4 goes to row 1, column 1.
        grid->addWidget(choice, theme % 3, theme / 3);
    }
    const int stored = int(names.indexOf(QString::fromStdString(SavedTheme)));
    // A stored theme that is not among the names checks the first button.
    themes_->button(stored < 0 ? 0 : stored)->setChecked(true);
    connect(themes_, &QButtonGroup::idClicked, this,
            [this](int theme) { Guarded([&] { rgThemesClick(theme); })(); });
}

TToolbarEditNewForm::~TToolbarEditNewForm() = default;

void TToolbarEditNewForm::rgThemesClick(int theme)
{
    // value gives an empty name for an id that is out of range.
    TThemes::Apply(TThemes::Names().value(theme).toStdString());
    ui->btnApply->setEnabled(true);
}

void TToolbarEditNewForm::btnApplyClick()
{
    TToolbarLayout::SetTooltipsShown(options_->CheckBox1->isChecked());
    TToolbarEditForm::btnApplyClick();
}

void TToolbarEditNewForm::btnOKClick()
{
    const bool tooltips = options_->CheckBox1->isChecked();
    TToolbarLayout::SetTooltipsShown(tooltips);
    // Both values go in one batch, committed before the base OK writes the bar's buttons.
    TConfig::Batch batch;
    TConfig::Instance()->OpenSection(key_)->WriteString(
        "Theme", TThemes::Names().value(themes_->checkedId()).toStdString());
    TConfig::Instance()->OpenSection(key_)->WriteBool(TToolbarLayout::TooltipsValue, tooltips);
    batch.Commit();
    TToolbarEditForm::btnOKClick();
}

void TToolbarEditNewForm::reject()
{
    // What is shown after the dialog is what is stored: the next start shows it too.
    TThemes::Apply(SavedTheme);
    TToolbarLayout::SetTooltipsShown(openingTooltips_);
    TToolbarEditForm::reject();
}
