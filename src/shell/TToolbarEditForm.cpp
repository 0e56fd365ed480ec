/*
 * Runs the toolbar customizing dialog over two lists: the available list holds one separator entry
 * and every button the bar was designed with, and the selected list holds the bar's shown buttons
 * in order. Each entry carries its button's caption, by which TToolbarLayout finds the button.
 * MoveEntry is the one path by which Insert, Remove, double clicks, drags and the initial fill
 * move entries. Apply, OK, Reset and reject all pass a caption list and a text mode to
 * TToolbarLayout::TBXUpdateToolbarDisplay, so the bar is rebuilt from captions each time.
 */
#include "shell/TToolbarEditForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QToolBar>

#include "core/settings/TConfig.h"
#include "core/ui/Guarded.h"
#include "core/ui/TFixedDialogSize.h"
#include "shell/TToolbarLayout.h"
#include "ui_TToolbarEditForm.h"

namespace
{
// The lists show a button's caption as its menu entry reads, without the "&" of its access
// key; the entry keeps the caption itself, by which the bar and the settings know the button.
QListWidgetItem* NewEntry(const QString& caption, const QIcon& icon)
{
    // The pattern drops each "&" and keeps the character after it, so "&Open" shows as "Open" and
    // a doubled "&&" shows as a single "&".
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

QListWidgetItem* EntryOf(QListWidget* list, const QString& caption)
{
    // The first entry whose stored caption matches wins; the match is made on the caption with its
    // "&", not on the shown text.
    for (int row = 0; row < list->count(); ++row)
        if (CaptionOf(list->item(row)) == caption)
            return list->item(row);
    return nullptr;
}

// The separator's picture: a black line down the middle of a clear picture of the size.
QIcon AddSeparatorImage(QSize size)
{
    QPixmap glyph(size);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setPen(Qt::black);
    // For a 24 by 24 picture the line runs at x 12 from y 2 to y 22, leaving two clear pixels at
    // each end.
    painter.drawLine(size.width() / 2, 2, size.width() / 2, size.height() - 2);
    return QIcon(glyph);
}
} // namespace

TToolbarEditForm::TToolbarEditForm(QWidget* owner, const AnsiString& key, QToolBar* toolbar)
    : QDialog(owner), ui(std::make_unique<Ui::TToolbarEditForm>()), Toolbar(toolbar)
{
    ui->setupUi(this);
    TFixedDialogSize::Keep(this);
    // Binding comes first: FormCreate reads settings under the section the bound key gives, and
    // SetAvailableList needs the designed buttons that Bind records.
    TToolbarLayout::Bind(Toolbar, key);
    fontSizes_ = new QButtonGroup(this);
    fontSizes_->addButton(ui->rbFontSmall, TToolbarLayout::Small);
    fontSizes_->addButton(ui->rbFontNormal, TToolbarLayout::Normal);
    fontSizes_->addButton(ui->rbFontLarge, TToolbarLayout::Large);
    for (QListWidget* list : {ui->lstAvailable, ui->lstSelected}) {
        list->setIconSize(Toolbar->iconSize());
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // The filter on the list itself sees its focus changes, and the one on its viewport sees
        // its mouse events; both end in eventFilter.
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        connect(list, &QListWidget::currentRowChanged, this, &TToolbarEditForm::CheckButtonsState);
    }
    // The order matters: FormCreate takes the opening state, and the available list must be full
    // before SetSelectedList moves entries out of it by caption.
    FormCreate();
    SetAvailableList();
    SetSelectedList(BakCommands);

    const std::pair<QPushButton*, void (TToolbarEditForm::*)()> clicks[] = {
        {ui->btnInsert, &TToolbarEditForm::btnInsertClick},
        {ui->btnRemove, &TToolbarEditForm::btnRemoveClick},
        {ui->btnMoveUp, &TToolbarEditForm::btnMoveUpClick},
        {ui->btnMoveDn, &TToolbarEditForm::btnMoveDnClick},
        {ui->btnRestore, &TToolbarEditForm::btnRestoreClick},
        {ui->Button4, &TToolbarEditForm::btnRestoreClick},
        {ui->btnApply, &TToolbarEditForm::btnApplyClick},
        {ui->btnOK, &TToolbarEditForm::btnOKClick},
        {ui->btnCancel, &TToolbarEditForm::btnCancelClick}};
    // Button4 runs the same handler as btnRestore.
    for (const auto& [button, handler] : clicks)
        connect(button, &QPushButton::clicked, this, Guarded(this, handler));
    connect(ui->lstAvailable, &QListWidget::itemDoubleClicked, this,
            Guarded(this, &TToolbarEditForm::btnInsertClick));
    connect(ui->lstSelected, &QListWidget::itemDoubleClicked, this,
            Guarded(this, &TToolbarEditForm::btnRemoveClick));
    // The user's choices only, not the ones the dialog makes itself.
    connect(ui->ComboBox1, &QComboBox::activated, this,
            Guarded(this, &TToolbarEditForm::ComboBox1Change));
    connect(fontSizes_, &QButtonGroup::idClicked, this,
            [this](int size) { Guarded([&] { RadioGroup1Click(size); })(); });
}

TToolbarEditForm::~TToolbarEditForm() = default;

void TToolbarEditForm::FormCreate()
{
    // The text labels as stored, which Cancel puts back; read only: opening the dialog writes
    // no setting.
    TConfig* options =
        TConfig::Instance()->OpenSection(TToolbarLayout::Section(Toolbar) + "\\Options");
    // A bar that was never stored falls back to the mode it last displayed, or to NoText if it was
    // never displayed.
    BakCaptionState = options->ValueExists("Show Captions")
                          ? options->ReadInteger("Show Captions", 0)
                          : TToolbarLayout::ModeOf(Toolbar);
    BakCommands = TToolbarLayout::ShownCaptions(Toolbar);
    // This is the size in force at the opening, which reject puts back unless a later Apply
    // replaces it.
    appliedFontSize_ = TToolbarLayout::FontSizeID();
}

void TToolbarEditForm::SetAvailableList()
{
    ui->lstAvailable->clear();
    // Buttons without a picture reuse the separator's picture.
    const QIcon separator = AddSeparatorImage(Toolbar->iconSize());
    ui->lstAvailable->addItem(NewEntry(TToolbarLayout::Separator, separator));
    for (QAction* button : TToolbarLayout::Buttons(Toolbar))
        ui->lstAvailable->addItem(
            NewEntry(button->text(), button->icon().isNull() ? separator : button->icon()));
}

void TToolbarEditForm::SetSelectedList(const QStringList& captions)
{
    ui->lstSelected->clear();
    // Each caption's entry moves over through btnInsertClick, so the selected list ends up in the
    // captions' order. A caption with no entry is skipped, and so is a repeated button, because
    // its entry has already left the available list. A repeated separator is added each time,
    // because the available one stays.
    for (const QString& caption : captions)
        if (QListWidgetItem* entry = EntryOf(ui->lstAvailable, caption)) {
            ui->lstAvailable->setCurrentItem(entry);
            btnInsertClick();
        }
}

void TToolbarEditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show runs FormActivate; a dialog that is hidden and shown again keeps the
    // user's choices.
    if (!activated_) {
        activated_ = true;
        Guarded([this] { FormActivate(); })();
    }
}

void TToolbarEditForm::hideEvent(QHideEvent* event)
{
    // A drag the closing cut short leaves the pointer as it was.
    if (drag_.Moving)
        QApplication::restoreOverrideCursor();
    // The drag is forgotten, so a later press starts afresh.
    drag_ = {};
    QDialog::hideEvent(event);
}

void TToolbarEditForm::FormActivate()
{
    // The combo box's row index stands for the mode number, which btnApplyClick and btnOKClick
    // read back.
    ui->ComboBox1->setCurrentIndex(BakCaptionState);
    if (QAbstractButton* size = fontSizes_->button(TToolbarLayout::FontSizeID()))
        size->setChecked(true);
    EnableApply(false);
    // Selecting gives the selected list focus, which CheckButtonsState then reads to enable
    // Remove.
    SelectFirst(ui->lstSelected);
    CheckButtonsState();
}

void TToolbarEditForm::SelectFirst(QListWidget* list)
{
    if (list->count() == 0)
        return;
    list->setCurrentRow(0);
    list->scrollToItem(list->item(0));
    list->setFocus();
}

void TToolbarEditForm::EnableApply(bool changed)
{
    for (QPushButton* button : {ui->btnApply, ui->btnRestore, ui->Button4})
        button->setEnabled(changed);
}

bool TToolbarEditForm::eventFilter(QObject* watched, QEvent* event)
{
    for (QListWidget* list : {ui->lstAvailable, ui->lstSelected}) {
        // Focus changes go on to the list (false) after Insert and Remove have been set for the
        // new focus.
        if (watched == list &&
            (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
            CheckButtonsState();
            return false;
        }
        // Viewport events get whatever ListMouseEvent decides, and true swallows them.
        if (watched == list->viewport())
            return ListMouseEvent(list, event);
    }
    return QDialog::eventFilter(watched, event);
}

// An entry is dragged as within one program: pressed, moved past the drag distance with the
// button held (the list keeps the mouse meanwhile), and let go over the list it goes to.
bool TToolbarEditForm::ListMouseEvent(QListWidget* list, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        Guarded([&] { lstSelectedMouseDown(list, mouse->position().toPoint()); })();
        // A drag starts only from an entry: a press on empty space leaves no current item, so
        // Source stays null and later moves are ignored.
        drag_ = {list->currentItem() ? list : nullptr, mouse->globalPosition().toPoint(), false};
        return false;
    case QEvent::MouseMove:
        if (!drag_.Source || !(mouse->buttons() & Qt::LeftButton))
            return false;
        // Until the pointer has travelled the drag distance, moves are swallowed so the list does
        // not act on them. With a distance of 10, a move from (100,100) to (104,103) has length 7
        // and is swallowed.
        if (!drag_.Moving && (mouse->globalPosition().toPoint() - drag_.From).manhattanLength() <
                                 QApplication::startDragDistance())
            return true;
        // The override cursor is pushed once per drag, when the drag starts; the release or
        // hideEvent pops it, so pushes and pops stay paired.
        if (!drag_.Moving)
            QApplication::setOverrideCursor(Qt::DragMoveCursor);
        drag_.Moving = true;
        // The cursor shows whether releasing here would drop: a move cursor over either list, the
        // forbidden cursor elsewhere.
        QApplication::changeOverrideCursor(ListAt(mouse->globalPosition().toPoint()) &&
                                                   lstSelectedDragOver(drag_.Source)
                                               ? Qt::DragMoveCursor
                                               : Qt::ForbiddenCursor);
        return true;
    case QEvent::MouseButtonRelease:
        if (drag_.Moving) {
            QApplication::restoreOverrideCursor();
            // Releasing outside both lists ends the drag without moving anything.
            QListWidget* target = ListAt(mouse->globalPosition().toPoint());
            if (target && lstSelectedDragOver(drag_.Source))
                Guarded([&] {
                    lstSelectedDragDrop(
                        target, drag_.Source,
                        target->viewport()->mapFromGlobal(mouse->globalPosition().toPoint()));
                })();
        }
        // Returning false lets the list finish its own click handling.
        drag_ = {};
        return false;
    default:
        return false;
    }
}

QListWidget* TToolbarEditForm::ListAt(QPoint global) const
{
    // The available list is tried first; a point over neither visible viewport gives nullptr.
    for (QListWidget* list : {ui->lstAvailable, ui->lstSelected})
        if (list->isVisible() &&
            list->viewport()->rect().contains(list->viewport()->mapFromGlobal(global)))
            return list;
    return nullptr;
}

bool TToolbarEditForm::lstSelectedDragOver(QObject* source) const
{
    // Only entries from this dialog's own two lists may be dropped.
    return source == ui->lstAvailable || source == ui->lstSelected;
}

void TToolbarEditForm::lstSelectedMouseDown(QListWidget* list, QPoint at)
{
    QListWidgetItem* entry = list->itemAt(at);
    list->setCurrentItem(entry);
    // A click below the last entry leaves no current item and no selection, so Insert and Remove
    // find nothing to move.
    if (!entry)
        list->clearSelection();
}

void TToolbarEditForm::lstSelectedDragDrop(QListWidget* target, QListWidget* source, QPoint at)
{
    // A drop on row 2 of the target passes before = 2, so the entry takes row 2 and the entry
    // there moves down; a drop below the last entry appends.
    const QListWidgetItem* under = target->itemAt(at);
    MoveEntry(target, source, under ? target->row(under) : -1);
}

void TToolbarEditForm::MoveEntry(QListWidget* target, QListWidget* source, int before)
{
    QListWidgetItem* entry = source->currentItem();
    // With nothing selected in the source there is nothing to move.
    if (!entry)
        return;
    // The available list always keeps its one separator: one dragged back from the shown
    // buttons is dropped, and one taken from the available list is a copy.
    const bool separator = CaptionOf(entry) == TToolbarLayout::Separator;
    const bool backToAvailable = target == ui->lstAvailable && source == ui->lstSelected;
    QListWidgetItem* placed = nullptr;
    if (separator && backToAvailable) {
        placed = EntryOf(ui->lstAvailable, TToolbarLayout::Separator);
    } else {
        // The clone goes in before the original is removed. So within one list, dragging row 0
        // onto row 3 inserts at 3, then removing row 0 leaves the entry at row 2, just before the
        // entry that was under the pointer.
        placed = entry->clone();
        target->insertItem(before < 0 ? target->count() : before, placed);
    }
    const bool withinShown = source == ui->lstSelected && target == ui->lstSelected;
    // The original is removed unless a separator was copied from the available list to the shown
    // buttons. A separator sent back is removed from the shown buttons and only selects the
    // separator already in the available list.
    if (!separator || target == ui->lstAvailable || withinShown)
        delete source->takeItem(source->row(entry));
    target->setCurrentItem(placed);
    target->scrollToItem(placed);
    target->setFocus();
    // Every move counts as a change, including the moves SetSelectedList makes; FormActivate and
    // btnRestoreClick turn Apply and Reset off again afterwards.
    EnableApply(true);
    CheckButtonsState();
}

void TToolbarEditForm::btnInsertClick()
{
    MoveEntry(ui->lstSelected, ui->lstAvailable, -1);
}

void TToolbarEditForm::btnRemoveClick()
{
    MoveEntry(ui->lstAvailable, ui->lstSelected, -1);
}

void TToolbarEditForm::btnMoveUpClick()
{
    QListWidget* list = ui->lstSelected;
    const int row = list->currentRow();
    // The first row has nowhere to go, and a row of -1 (nothing selected) also fails this test.
    if (row > 0) {
        list->insertItem(row - 1, list->takeItem(row));
        list->setCurrentRow(row - 1);
    }
    // Giving the list its focus back keeps Remove usable, because CheckButtonsState requires that
    // focus.
    list->setFocus();
}

void TToolbarEditForm::btnMoveDnClick()
{
    QListWidget* list = ui->lstSelected;
    const int row = list->currentRow();
    // The last row stays put: with 5 entries, row 4 fails row < 4.
    if (row >= 0 && row < list->count() - 1) {
        list->insertItem(row + 1, list->takeItem(row));
        list->setCurrentRow(row + 1);
    }
    list->setFocus();
}

void TToolbarEditForm::btnRestoreClick()
{
    // Puts back the opening choices both in the dialog and on the bar itself, which also undoes an
    // Apply.
    ui->ComboBox1->setCurrentIndex(BakCaptionState);
    if (QAbstractButton* size = fontSizes_->button(TToolbarLayout::FontSizeID()))
        size->setChecked(true);
    SetAvailableList();
    SetSelectedList(BakCommands);
    SelectFirst(ui->lstSelected);
    ui->lstAvailable->setFocus();
    EnableApply(false);
    TToolbarLayout::TBXUpdateToolbarDisplay(Toolbar, BakCommands, BakCaptionState);
    CheckButtonsState();
}

void TToolbarEditForm::ComboBox1Change()
{
    EnableApply(true);
}

void TToolbarEditForm::RadioGroup1Click(int size)
{
    // The shared size changes at once, but the bars show it only at their next restyling, such as
    // by Apply or Reset; only Apply is switched on here.
    ui->btnApply->setEnabled(true);
    TToolbarLayout::SetFontSizeID(size);
}

QStringList TToolbarEditForm::SelectedCommands() const
{
    // Captions as stored, with their "&", in the list's order; the bar is rebuilt from these.
    QStringList captions;
    for (int row = 0; row < ui->lstSelected->count(); ++row)
        captions.append(CaptionOf(ui->lstSelected->item(row)));
    return captions;
}

void TToolbarEditForm::btnApplyClick()
{
    // checkedId is -1 while no size button is checked, which leaves the size alone.
    if (fontSizes_->checkedId() >= 0)
        TToolbarLayout::SetFontSizeID(fontSizes_->checkedId());
    TToolbarLayout::TBXUpdateToolbarDisplay(Toolbar, SelectedCommands(),
                                            ui->ComboBox1->currentIndex());
    // The size now counts as applied, so a later Cancel keeps it.
    appliedFontSize_ = TToolbarLayout::FontSizeID();
    // Only Apply goes off; Reset stays as it was.
    ui->btnApply->setEnabled(false);
    CheckButtonsState();
}

void TToolbarEditForm::btnOKClick()
{
    const int mode = ui->ComboBox1->currentIndex();
    // The bar is rebuilt first because TBXSaveToolbarButtons stores what the bar shows at that
    // moment.
    TToolbarLayout::TBXUpdateToolbarDisplay(Toolbar, SelectedCommands(), mode);
    TToolbarLayout::TBXSaveToolbarButtons(Toolbar, mode);
    // The font size is every bar's.
    TToolbarLayout::SaveFontSize();
    // accept does not pass through reject, so nothing is rolled back.
    accept();
}

void TToolbarEditForm::btnCancelClick()
{
    reject();
}

void TToolbarEditForm::reject()
{
    // Cancel, Esc and the window's close button all put back the bar as it was at the opening,
    // also after an Apply, so that the bar shows what is stored; a font size applied stays for
    // the run.
    TToolbarLayout::SetFontSizeID(appliedFontSize_);
    TToolbarLayout::TBXUpdateToolbarDisplay(Toolbar, BakCommands, BakCaptionState);
    QDialog::reject();
}

void TToolbarEditForm::CheckButtonsState()
{
    // Insert needs the available list focused with an entry current, and Remove needs the same of
    // the selected list; focus changes and row changes call this again.
    ui->btnInsert->setEnabled(ui->lstAvailable->hasFocus() &&
                              ui->lstAvailable->currentItem() != nullptr);
    ui->btnRemove->setEnabled(ui->lstSelected->hasFocus() &&
                              ui->lstSelected->currentItem() != nullptr);
}
