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

    // The check boxes and the direction.
    struct TOptions {
        bool Backwards = false;
        bool CaseSensitive = false;
        bool FromCursor = false;
        bool InSelection = false;
        bool WholeWords = false;
        bool RegularExpression = false;
    };
    // A typed text and the drop-down list of earlier ones: one entry per line, the first ten
    // returned, each followed by CR LF.
    struct TTypedText {
        QString Text;
        AnsiString History;
    };

    TTypedText Search() const;
    void SetSearch(const TTypedText& search);
    TOptions Options() const;
    void SetOptions(const TOptions& options);

    virtual void cbSearchTextChange();
    void FormShow();
    // Runs as the dialog closes with result.
    virtual void FormCloseQuery(int result);

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    // A combo's text and drop-down list, and back.
    static TTypedText TypedIn(const class QComboBox* combo);
    static void SetTyped(QComboBox* combo, const TTypedText& typed);
    // The combo's text moves to the top of its list.
    static void PutTextOnTop(QComboBox* combo);

    std::unique_ptr<Ui::T_TextSearchDialog> ui;
};
