#pragma once

#include <memory>

#include <QDialog>

#include "core/AnsiString.h"

namespace Ui
{
class T_TextSearchDialog;
}

// Asks what to search for and how. Closing it with anything but Cancel puts the search text
// on top of its history. The replace dialog builds on it.
class T_TextSearchDialog : public QDialog
{
    Q_OBJECT

  public:
    // The modal result of "Replace All".
    static constexpr int ResultAll = 8;

    explicit T_TextSearchDialog(QWidget* owner);
    ~T_TextSearchDialog() override;

    QString SearchText() const;
    void SetSearchText(const QString& text);
    // One entry per line, the first ten returned, each followed by CR LF.
    AnsiString SearchHistory() const;
    void SetSearchHistory(const AnsiString& history);
    bool SearchBackwards() const;
    void SetSearchBackwards(bool backwards);
    bool SearchCaseSensitive() const;
    void SetSearchCaseSensitive(bool on);
    bool SearchFromCursor() const;
    void SetSearchFromCursor(bool on);
    bool SearchInSelection() const;
    void SetSearchInSelection(bool on);
    bool SearchWholeWords() const;
    void SetSearchWholeWords(bool on);
    bool SearchRegularExpression() const;
    void SetSearchRegularExpression(bool on);

    virtual void cbSearchTextChange();
    void FormShow();
    // Runs as the dialog closes with result.
    virtual void FormCloseQuery(int result);

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    // A combo's drop-down list as a history text, and back; the typed text stays.
    static AnsiString HistoryOf(const class QComboBox* combo);
    static void SetHistory(QComboBox* combo, const AnsiString& history);
    // The combo's text moves to the top of its list.
    static void PutTextOnTop(QComboBox* combo);

    std::unique_ptr<Ui::T_TextSearchDialog> ui;
};
