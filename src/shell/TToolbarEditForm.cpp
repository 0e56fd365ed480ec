#include "shell/TToolbarEditForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QListWidget>
#include <QRegularExpression>
#include <QToolBar>

#include "core/settings/TConfig.h"
#include "core/ui/Guarded.h"
#include "core/ui/TFixedDialogSize.h"
#include "shell/TThemes.h"
#include "shell/TToolbarLayout.h"
#include "ui_TToolbarEditForm.h"

namespace
{
constexpr const char* ToolbarsSection = "Environment\\Toolbars";

// The list shows a button's caption as its menu entry reads, without the "&" of its access
// key; the entry keeps the caption itself, by which the bar and the settings know the button.
QListWidgetItem* NewEntry(const QString& caption, const QIcon& icon = {})
{
    QString shown = caption;
    shown.replace(QRegularExpression("&(.)"), "\\1");
    auto* entry = new QListWidgetItem(icon, shown);
    entry->setData(Qt::UserRole, caption);
    return entry;
}

QString CaptionOf(const QListWidgetItem* entry)
{
    return entry->data(Qt::UserRole).toString();
}
} // namespace

TToolbarEditForm::TToolbarEditForm(QWidget* owner, QList<QToolBar*> bars)
    : QDialog(owner), ui(std::make_unique<Ui::TToolbarEditForm>()), bars_(std::move(bars))
{
    ui->setupUi(this);
    TFixedDialogSize::Keep(this);
    for (QToolBar* bar : bars_) {
        backups_[bar] = {TToolbarLayout::ShownCaptions(bar), TToolbarLayout::ModeOf(bar)};
        ui->cbToolbar->addItem(bar->windowTitle());
    }
    fontSizes_ = new QButtonGroup(this);
    fontSizes_->addButton(ui->rbFontSmall, TToolbarLayout::Small);
    fontSizes_->addButton(ui->rbFontNormal, TToolbarLayout::Normal);
    fontSizes_->addButton(ui->rbFontLarge, TToolbarLayout::Large);
    openingFontSize_ = TToolbarLayout::FontSizeID();
    if (QAbstractButton* size = fontSizes_->button(openingFontSize_))
        size->setChecked(true);
    openingTooltips_ = TToolbarLayout::TooltipsShown();
    ui->CheckBox1->setChecked(openingTooltips_);
    ui->rgThemes->addItems(TThemes::Names());
    savedTheme_ = TConfig::Instance()->OpenSection(ToolbarsSection)->ReadString("Theme", "");
    const int theme = ui->rgThemes->findText(QString::fromStdString(savedTheme_));
    ui->rgThemes->setCurrentIndex(theme < 0 ? 0 : theme);

    const std::pair<QPushButton*, void (TToolbarEditForm::*)()> clicks[] = {
        {ui->btnInsert, &TToolbarEditForm::btnInsertClick},
        {ui->btnRemove, &TToolbarEditForm::btnRemoveClick},
        {ui->btnMoveUp, &TToolbarEditForm::btnMoveUpClick},
        {ui->btnMoveDn, &TToolbarEditForm::btnMoveDnClick},
        {ui->btnRestore, &TToolbarEditForm::btnRestoreClick},
        {ui->btnApply, &TToolbarEditForm::btnApplyClick},
        {ui->btnOK, &TToolbarEditForm::btnOKClick},
        {ui->btnCancel, &TToolbarEditForm::btnCancelClick}};
    for (const auto& [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this, Guarded(this, handler));
    connect(ui->rgThemes, &QComboBox::activated, this,
            Guarded(this, &TToolbarEditForm::rgThemesClick));
    connect(ui->cbToolbar, &QComboBox::currentIndexChanged, this,
            [this](int index) { Guarded([&] { ShowBar(index); })(); });
    connect(ui->lstAvailable, &QListWidget::itemDoubleClicked, this,
            Guarded(this, &TToolbarEditForm::btnInsertClick));
    connect(ui->lstSelected, &QListWidget::itemDoubleClicked, this,
            Guarded(this, &TToolbarEditForm::btnRemoveClick));
    connect(ui->lstAvailable, &QListWidget::currentRowChanged, this,
            &TToolbarEditForm::CheckButtonsState);
    connect(ui->lstSelected, &QListWidget::currentRowChanged, this,
            &TToolbarEditForm::CheckButtonsState);
    ShowBar(0);
}

TToolbarEditForm::~TToolbarEditForm() = default;

QToolBar* TToolbarEditForm::Bar() const
{
    return bars_.value(shownBar_);
}

void TToolbarEditForm::ShowBar(int index)
{
    // The choice made for the bar shown so far stays in force while another one is edited.
    if (Bar())
        ApplyToBar();
    shownBar_ = index;
    if (Bar())
        FillLists(TToolbarLayout::ShownCaptions(Bar()), TToolbarLayout::ModeOf(Bar()));
}

void TToolbarEditForm::FillLists(const QStringList& shown, int mode)
{
    ui->lstAvailable->clear();
    ui->lstSelected->clear();
    ui->lstAvailable->addItem(NewEntry(TToolbarLayout::Separator));
    for (QAction* button : TToolbarLayout::Buttons(Bar()))
        if (!shown.contains(button->text()))
            ui->lstAvailable->addItem(NewEntry(button->text(), button->icon()));
    for (const QString& caption : shown) {
        QIcon icon;
        for (QAction* button : TToolbarLayout::Buttons(Bar()))
            if (button->text() == caption)
                icon = button->icon();
        ui->lstSelected->addItem(NewEntry(caption, icon));
    }
    ui->ComboBox1->setCurrentIndex(mode);
    ui->lstSelected->setCurrentRow(shown.isEmpty() ? -1 : 0);
    CheckButtonsState();
}

void TToolbarEditForm::btnInsertClick()
{
    QListWidgetItem* entry = ui->lstAvailable->currentItem();
    if (!entry)
        return;
    // The available list always keeps its separator.
    QListWidgetItem* moved = CaptionOf(entry) == TToolbarLayout::Separator
                                 ? entry->clone()
                                 : ui->lstAvailable->takeItem(ui->lstAvailable->row(entry));
    ui->lstSelected->addItem(moved);
    ui->lstSelected->setCurrentItem(moved);
    CheckButtonsState();
}

void TToolbarEditForm::btnRemoveClick()
{
    QListWidgetItem* entry = ui->lstSelected->currentItem();
    if (!entry)
        return;
    QListWidgetItem* moved = ui->lstSelected->takeItem(ui->lstSelected->row(entry));
    if (CaptionOf(moved) == TToolbarLayout::Separator)
        delete moved;
    else
        ui->lstAvailable->addItem(moved);
    CheckButtonsState();
}

void TToolbarEditForm::Move(int step)
{
    const int row = ui->lstSelected->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= ui->lstSelected->count())
        return;
    ui->lstSelected->insertItem(target, ui->lstSelected->takeItem(row));
    ui->lstSelected->setCurrentRow(target);
}

void TToolbarEditForm::btnMoveUpClick()
{
    Move(-1);
}

void TToolbarEditForm::btnMoveDnClick()
{
    Move(1);
}

void TToolbarEditForm::btnRestoreClick()
{
    const Backup& backup = backups_[Bar()];
    TToolbarLayout::Show(Bar(), backup.Captions, backup.Mode);
    FillLists(backup.Captions, backup.Mode);
}

void TToolbarEditForm::ApplyToBar()
{
    QStringList captions;
    for (int row = 0; row < ui->lstSelected->count(); ++row)
        captions.append(CaptionOf(ui->lstSelected->item(row)));
    if (fontSizes_->checkedId() >= 0)
        TToolbarLayout::SetFontSizeID(fontSizes_->checkedId());
    TToolbarLayout::SetTooltipsShown(ui->CheckBox1->isChecked());
    for (QToolBar* bar : bars_)
        if (bar != Bar())
            TToolbarLayout::Show(bar, TToolbarLayout::ShownCaptions(bar),
                                 TToolbarLayout::ModeOf(bar));
    TToolbarLayout::Show(Bar(), captions, ui->ComboBox1->currentIndex());
}

void TToolbarEditForm::btnApplyClick()
{
    ApplyToBar();
}

void TToolbarEditForm::rgThemesClick()
{
    TThemes::Apply(ui->rgThemes->currentText().toStdString());
}

void TToolbarEditForm::btnOKClick()
{
    ApplyToBar();
    for (QToolBar* bar : bars_)
        TToolbarLayout::Save(bar);
    TConfig::Instance()
        ->OpenSection(ToolbarsSection)
        ->WriteString("Theme", ui->rgThemes->currentText().toStdString());
    TConfig::Instance()
        ->OpenSection(ToolbarsSection)
        ->WriteBool(TToolbarLayout::TooltipsValue, ui->CheckBox1->isChecked());
    accept();
}

void TToolbarEditForm::btnCancelClick()
{
    reject();
}

void TToolbarEditForm::reject()
{
    // Cancel, Esc and the window's close button all put back what was there at the opening.
    TToolbarLayout::SetFontSizeID(openingFontSize_);
    TToolbarLayout::SetTooltipsShown(openingTooltips_);
    for (QToolBar* bar : bars_)
        TToolbarLayout::Show(bar, backups_[bar].Captions, backups_[bar].Mode);
    TThemes::Apply(savedTheme_);
    QDialog::reject();
}

void TToolbarEditForm::CheckButtonsState()
{
    ui->btnInsert->setEnabled(ui->lstAvailable->currentItem() != nullptr);
    ui->btnRemove->setEnabled(ui->lstSelected->currentItem() != nullptr);
}
