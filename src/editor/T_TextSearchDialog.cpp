/*
 * Reads and sets the search options, and keeps each combo's drop-down list as a TSearchHistory
 * text. Every close passes through done, which calls the virtual FormCloseQuery before closing, so
 * a subclass can record its own combos as well. showEvent and each edit of the search text call
 * cbSearchTextChange, which enables OK only for a non-empty text.
 */
#include "editor/T_TextSearchDialog.h"

#include "editor/TSearchHistory.h"
#include "ui_T_TextSearchDialog.h"

AnsiString T_TextSearchDialog::HistoryOf(const QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return TSearchHistory::Text(entries);
}

void T_TextSearchDialog::SetHistory(QComboBox* combo, const AnsiString& history)
{
    // clear() also empties the edit text, so the typed text is saved first and restored
    // afterwards.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(TSearchHistory::Entries(history));
    combo->setEditText(text);
}

void T_TextSearchDialog::PutTextOnTop(QComboBox* combo)
{
    // The list goes through a history text and back, so PutOnTop works on plain entries and
    // SetHistory keeps the typed text.
    QStringList entries = TSearchHistory::Entries(HistoryOf(combo));
    TSearchHistory::PutOnTop(entries, combo->currentText());
    SetHistory(combo, TSearchHistory::Text(entries));
}

T_TextSearchDialog::T_TextSearchDialog(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::T_TextSearchDialog>())
{
    ui->setupUi(this);
    ui->Label2->hide();
    ui->cbReplaceText->hide();
    ui->btnAll->hide();
    // The lambda calls the virtual method after construction has finished, so the replace dialog's
    // override runs.
    connect(ui->cbSearchText, &QComboBox::editTextChanged, this, [this] { cbSearchTextChange(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // done with ResultAll instead of accept, so exec returns 8 for Replace All.
    connect(ui->btnAll, &QPushButton::clicked, this, [this] { done(ResultAll); });
}

T_TextSearchDialog::~T_TextSearchDialog() = default;

QString T_TextSearchDialog::SearchText() const
{
    return ui->cbSearchText->currentText();
}

void T_TextSearchDialog::SetSearchText(const QString& text)
{
    ui->cbSearchText->setEditText(text);
}

AnsiString T_TextSearchDialog::SearchHistory() const
{
    return HistoryOf(ui->cbSearchText);
}

void T_TextSearchDialog::SetSearchHistory(const AnsiString& history)
{
    SetHistory(ui->cbSearchText, history);
}

bool T_TextSearchDialog::SearchBackwards() const
{
    return ui->rbBackward->isChecked();
}

void T_TextSearchDialog::SetSearchBackwards(bool backwards)
{
    (backwards ? ui->rbBackward : ui->rbForward)->setChecked(true);
}

bool T_TextSearchDialog::SearchCaseSensitive() const
{
    return ui->cbSearchCaseSensitive->isChecked();
}

void T_TextSearchDialog::SetSearchCaseSensitive(bool on)
{
    ui->cbSearchCaseSensitive->setChecked(on);
}

bool T_TextSearchDialog::SearchFromCursor() const
{
    return ui->cbSearchFromCursor->isChecked();
}

void T_TextSearchDialog::SetSearchFromCursor(bool on)
{
    ui->cbSearchFromCursor->setChecked(on);
}

bool T_TextSearchDialog::SearchInSelection() const
{
    return ui->cbSearchSelectedOnly->isChecked();
}

void T_TextSearchDialog::SetSearchInSelection(bool on)
{
    ui->cbSearchSelectedOnly->setChecked(on);
}

bool T_TextSearchDialog::SearchWholeWords() const
{
    return ui->cbSearchWholeWords->isChecked();
}

void T_TextSearchDialog::SetSearchWholeWords(bool on)
{
    ui->cbSearchWholeWords->setChecked(on);
}

bool T_TextSearchDialog::SearchRegularExpression() const
{
    return ui->cbRegularExpression->isChecked();
}

void T_TextSearchDialog::SetSearchRegularExpression(bool on)
{
    ui->cbRegularExpression->setChecked(on);
}

void T_TextSearchDialog::cbSearchTextChange()
{
    ui->btnOK->setEnabled(!SearchText().isEmpty());
}

void T_TextSearchDialog::FormShow()
{
    cbSearchTextChange();
}

void T_TextSearchDialog::showEvent(QShowEvent* event)
{
    // Runs before the base showEvent, so OK reflects a text preset with SetSearchText before
    // showing.
    FormShow();
    QDialog::showEvent(event);
}

void T_TextSearchDialog::FormCloseQuery(int result)
{
    // Accepted and ResultAll both record the text; only Cancel or Escape (Rejected) skips it.
    if (result != QDialog::Rejected)
        PutTextOnTop(ui->cbSearchText);
}

void T_TextSearchDialog::done(int result)
{
    // Runs before QDialog::done, so the history is updated before exec returns to the caller.
    FormCloseQuery(result);
    QDialog::done(result);
}
