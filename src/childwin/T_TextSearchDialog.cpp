/*
 * Each of the two combos carries a typed text together with its history, held in the AnsiString
 * form that TSearchHistory converts to and from a list of entries. Callers set the texts and
 * options before exec and read them afterwards. OK is enabled only while the search text is
 * non-empty, and this is checked again on every show. Every way of closing goes through done,
 * which runs FormCloseQuery first, so any result but Rejected moves the typed text to the top of
 * its history before exec returns.
 */
#include "childwin/T_TextSearchDialog.h"

#include "childwin/TSearchHistory.h"
#include "ui_T_TextSearchDialog.h"

namespace
{
AnsiString HistoryOf(const QComboBox* combo)
{
    QStringList entries;
    // The history is taken from the combo's items in their shown order.
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return TSearchHistory::Text(entries);
}
} // namespace

T_TextSearchDialog::TTypedText T_TextSearchDialog::TypedIn(const QComboBox* combo)
{
    return {combo->currentText(), HistoryOf(combo)};
}

void T_TextSearchDialog::SetTyped(QComboBox* combo, const TTypedText& typed)
{
    // The list is cleared first so the entries are not added to the old ones. The edit text is set
    // last because adding items to an empty editable combo selects the first item's text.
    combo->clear();
    combo->addItems(TSearchHistory::Entries(typed.History));
    combo->setEditText(typed.Text);
}

void T_TextSearchDialog::PutTextOnTop(QComboBox* combo)
{
    QStringList entries = TSearchHistory::Entries(HistoryOf(combo));
    TSearchHistory::PutOnTop(entries, combo->currentText());
    // The list is rebuilt from the reordered history, while the typed text stays in the edit.
    SetTyped(combo, {combo->currentText(), TSearchHistory::Text(entries)});
}

T_TextSearchDialog::T_TextSearchDialog(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::T_TextSearchDialog>())
{
    ui->setupUi(this);
    ui->Label2->hide();
    ui->cbReplaceText->hide();
    ui->btnAll->hide();
    // The call goes through the virtual function, so the replace dialog's override also runs here.
    connect(ui->cbSearchText, &QComboBox::editTextChanged, this, [this] { cbSearchTextChange(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // This button stays hidden unless the replace dialog shows it; its result, ResultAll, counts
    // as a close that is not a cancel.
    connect(ui->btnAll, &QPushButton::clicked, this, [this] { done(ResultAll); });
}

T_TextSearchDialog::~T_TextSearchDialog() = default;

T_TextSearchDialog::TTypedText T_TextSearchDialog::Search() const
{
    return TypedIn(ui->cbSearchText);
}

void T_TextSearchDialog::SetSearch(const TTypedText& search)
{
    SetTyped(ui->cbSearchText, search);
}

T_TextSearchDialog::TOptions T_TextSearchDialog::Options() const
{
    return {.Backwards = ui->rbBackward->isChecked(),
            .CaseSensitive = ui->cbSearchCaseSensitive->isChecked(),
            .FromCursor = ui->cbSearchFromCursor->isChecked(),
            .InSelection = ui->cbSearchSelectedOnly->isChecked(),
            .WholeWords = ui->cbSearchWholeWords->isChecked(),
            .RegularExpression = ui->cbRegularExpression->isChecked()};
}

void T_TextSearchDialog::SetOptions(const TOptions& options)
{
    (options.Backwards ? ui->rbBackward : ui->rbForward)->setChecked(true);
    ui->cbSearchCaseSensitive->setChecked(options.CaseSensitive);
    ui->cbSearchFromCursor->setChecked(options.FromCursor);
    ui->cbSearchSelectedOnly->setChecked(options.InSelection);
    ui->cbSearchWholeWords->setChecked(options.WholeWords);
    ui->cbRegularExpression->setChecked(options.RegularExpression);
}

void T_TextSearchDialog::cbSearchTextChange()
{
    ui->btnOK->setEnabled(!ui->cbSearchText->currentText().isEmpty());
}

void T_TextSearchDialog::FormShow()
{
    cbSearchTextChange();
}

void T_TextSearchDialog::showEvent(QShowEvent* event)
{
    // OK's state is set before the dialog first appears, because set texts do not go through the
    // edit signal in a way that can be relied on.
    FormShow();
    QDialog::showEvent(event);
}

void T_TextSearchDialog::FormCloseQuery(int result)
{
    if (result != QDialog::Rejected)
        PutTextOnTop(ui->cbSearchText);
}

void T_TextSearchDialog::done(int result)
{
    // accept and reject both end up here through the virtual done, so the history is updated
    // before exec returns to the caller.
    FormCloseQuery(result);
    QDialog::done(result);
}
