/*
 * Builds a dialog that picks a table's columns, in order, into an index, primary key or unique
 * constraint, and turns the choices into a statement. The constructor reads the column names and
 * fills the source list. The move buttons and double clicks go to MoveSelected and MoveAll, which
 * both end in SelectAfterMove and UpdateMoveButtons, so the buttons, Execute and Preview follow
 * the list counts. Entries gathers the controls into a TIndexEntries, and BuildSQL hands it to
 * TIndexStatement::Build with the connection's dialect and server type.
 */
#include "browser/T_dlgAddIndex.h"

#include <algorithm>
#include <memory>

#include <QIntValidator>
#include <QPushButton>

#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/data/TField.h"
#include "core/ui/Guarded.h"
#include "core/ui/TStatementWait.h"
#include "dialects/ISQL.h"
#include "ui_T_BaseDialogForm.h"
#include "ui_T_dlgAddIndex.h"

namespace
{

// Returns the row of the topmost selected item, or -1 when nothing is selected or the list is
// empty.
int FirstSelected(QListWidget* list)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            return row;
    return -1;
}

} // namespace

T_dlgAddIndex::T_dlgAddIndex(QWidget* owner, const AnsiString& table,
                             TManagedConnection* connection)
    : T_BaseDialogForm(owner, connection), TableName(table),
      ui(std::make_unique<Ui::T_dlgAddIndex>())
{
    ui->setupUi(NewContent());
    setWindowTitle("Index properties");
    resize(395, 322);
    const std::shared_ptr<IBaseQuery> query = NewQuery(Connection, false);
    AnsiString source;
    TStatementWait::Run([&] { source = Connection->SQL->SchemaObjectName(table); });
    // The where 1 = 0 filter matches no rows, so opening the query gives only its field list, and
    // the column names come out in the table's order.
    TStatementWait::Open(*query, "select * from " + source + " where 1 = 0");
    for (int i = 0; i < query->GetFieldCount(); ++i)
        ui->SrcList->addItem(QString::fromStdString((*query->GetFields())[i].FieldName()));
    query->Dataset->Close();
    ui->edtName->setText(
        QString::fromStdString(TIndexStatement::SuggestName(table, TIndexKind::Index)));
    ui->cbCreate->setCurrentIndex(0);
    // On SQL Server the kind box stays at its first entry, set just above, and the options panel
    // is shown, with the dialog made taller to hold it.
    if (Connection->GetServerType() == stype::MSSQL) {
        ui->cbCreate->setEnabled(false);
        ui->pnlPanel->setVisible(true);
        resize(395, 440);
    }
    // Only whole numbers from 1 to 100 can be typed, but the box may still be left empty, and the
    // textChanged handler below uses that emptiness to disable Pad.
    ui->edtFill->setValidator(new QIntValidator(1, 100, ui->edtFill));
    connect(ui->IncludeBtn, &QToolButton::clicked, this,
            Guarded(this, &T_dlgAddIndex::IncludeBtnClick));
    connect(ui->ExcludeBtn, &QToolButton::clicked, this,
            Guarded(this, &T_dlgAddIndex::ExcludeBtnClick));
    connect(ui->IncAllBtn, &QToolButton::clicked, this,
            Guarded(this, &T_dlgAddIndex::IncAllBtnClick));
    connect(ui->ExAllBtn, &QToolButton::clicked, this,
            Guarded(this, &T_dlgAddIndex::ExAllBtnClick));
    connect(ui->SrcList, &QListWidget::itemDoubleClicked, this,
            Guarded(this, &T_dlgAddIndex::IncludeBtnClick));
    connect(ui->DstList, &QListWidget::itemDoubleClicked, this,
            Guarded(this, &T_dlgAddIndex::ExcludeBtnClick));
    connect(ui->cbCreate, &QComboBox::currentIndexChanged, this,
            Guarded(this, &T_dlgAddIndex::cbCreateChange));
    // Ignore duplicates is enabled and disabled with each toggle of Unique.
    connect(ui->cbUnique, &QCheckBox::toggled, ui->cbIgnoreDup, &QWidget::setEnabled);
    connect(ui->edtFill, &QLineEdit::textChanged, this,
            [this](const QString& text) { ui->cbPad->setEnabled(!text.isEmpty()); });
    // Every column starts in the source list, so Exclude, Execute and Preview begin disabled.
    UpdateMoveButtons();
}

T_dlgAddIndex::~T_dlgAddIndex() = default;

TIndexEntries T_dlgAddIndex::Entries() const
{
    TIndexEntries entries;
    entries.Table = TableName;
    entries.Name = ui->edtName->text().toStdString();
    // The kind is the combo box's index, so the box's entries must stay in TIndexKind's order.
    entries.Kind = TIndexKind(ui->cbCreate->currentIndex());
    // The destination list's order becomes the order of the columns in the statement.
    for (int row = 0; row < ui->DstList->count(); ++row)
        entries.Columns.push_back(ui->DstList->item(row)->text().toStdString());
    // A ticked Using index counts only while the box is visible; once hidden by cbCreateChange it
    // gives false.
    entries.UsingIndex = ui->cbIndex->isVisible() && ui->cbIndex->isChecked();
    entries.Unique = ui->cbUnique->isChecked();
    entries.Clustered = ui->cbClustered->isChecked();
    entries.SortInTempdb = ui->cbSortTemp->isChecked();
    entries.Recompute = ui->cbRecompute->isChecked();
    entries.IgnoreDuplicates = ui->cbIgnoreDup->isChecked();
    // Pad counts only while a fill factor is typed, since the edit's handler disables cbPad when
    // the text is empty; the fill factor itself is passed as raw text and may be empty.
    entries.Pad = ui->cbPad->isEnabled() && ui->cbPad->isChecked();
    entries.FillFactor = ui->edtFill->text().toStdString();
    return entries;
}

void T_dlgAddIndex::BuildSQL()
{
    SQLText = TIndexStatement::Build(*Connection->SQL, Connection->GetServerType(), Entries());
}

namespace
{

// The column goes over as a new entry (the taken one's selection stays behind with it).
void MoveEntry(QListWidget* from, int row, QListWidget* to)
{
    // takeItem hands over ownership of the item, and the unique_ptr deletes it once its text has
    // been copied into the new item in the target.
    const std::unique_ptr<QListWidgetItem> taken(from->takeItem(row));
    to->addItem(taken->text());
}

} // namespace

// Selected items go over from the last to the first, so several arrive in reverse order.
void T_dlgAddIndex::MoveSelected(QListWidget* from, QListWidget* to)
{
    const int first = FirstSelected(from);
    // Walking backwards keeps the lower row numbers valid while higher items are taken. With rows
    // 1 and 3 selected, row 3 moves first, then row 1.
    for (int row = from->count() - 1; row >= 0; --row)
        if (from->item(row)->isSelected())
            MoveEntry(from, row, to);
    // Reselects near the old first selection. If rows 2 and 3 of four were taken, two rows remain
    // and row 2 is clamped to row 1.
    SelectAfterMove(from, first);
}

void T_dlgAddIndex::MoveAll(QListWidget* from, QListWidget* to)
{
    // Taking row 0 each time keeps the items in their original order in the target.
    while (from->count() > 0)
        MoveEntry(from, 0, to);
    SelectAfterMove(from, 0);
}

void T_dlgAddIndex::SelectAfterMove(QListWidget* list, int index)
{
    list->setFocus();
    // When nothing was selected, index is -1 and the clamp brings it to row 0; an empty list only
    // gets focus.
    if (list->count() > 0) {
        index = std::clamp(index, 0, list->count() - 1);
        list->clearSelection();
        list->setCurrentRow(index);
        list->item(index)->setSelected(true);
    }
    UpdateMoveButtons();
}

void T_dlgAddIndex::UpdateMoveButtons()
{
    const bool available = ui->SrcList->count() > 0;
    const bool chosen = ui->DstList->count() > 0;
    ui->IncludeBtn->setEnabled(available);
    ui->IncAllBtn->setEnabled(available);
    ui->ExcludeBtn->setEnabled(chosen);
    ui->ExAllBtn->setEnabled(chosen);
    // Execute and Preview need at least one chosen column.
    base->btnExecute->setEnabled(chosen);
    base->btnPreview->setEnabled(chosen);
}

void T_dlgAddIndex::IncludeBtnClick()
{
    MoveSelected(ui->SrcList, ui->DstList);
}

void T_dlgAddIndex::ExcludeBtnClick()
{
    MoveSelected(ui->DstList, ui->SrcList);
}

void T_dlgAddIndex::IncAllBtnClick()
{
    MoveAll(ui->SrcList, ui->DstList);
}

void T_dlgAddIndex::ExAllBtnClick()
{
    MoveAll(ui->DstList, ui->SrcList);
}

// "Using index" places a constraint's index, which Oracle alone takes in this bare form.
void T_dlgAddIndex::cbCreateChange()
{
    const auto kind = TIndexKind(ui->cbCreate->currentIndex());
    ui->cbIndex->setVisible(kind != TIndexKind::Index &&
                            Connection->GetServerType() == stype::Oracle);
    // The suggested name is renewed for the new kind, replacing any name the user typed.
    ui->edtName->setText(QString::fromStdString(TIndexStatement::SuggestName(TableName, kind)));
}
