#pragma once

#include <functional>
#include <memory>

#include <QKeySequence>
#include <QObject>
#include <QTimer>

#include "core/text/TStrings.h"

class QsciScintilla;
class TCompletionPopup;
class TImageList;

// A completion list on one editor at a time: opened by its shortcut, or after a trigger
// character once the delay has passed; it offers the items whose insert text starts with the
// word before the caret, narrows as the user types, and completes with Enter, Tab or an
// end-of-token character (which is then typed as well). Escape closes it.
class TCompletionProposal : public QObject
{
    Q_OBJECT

  public:
    struct TSettings {
        int Width = 200;
        QString EndOfTokenChars;
        QString TriggerChars;
        QKeySequence ShortCut;
        QStringList ColumnSamples;
    };

    TCompletionProposal(const TImageList* images, TSettings settings, QObject* parent);
    ~TCompletionProposal() override;

    // Text inserted and text displayed (with formatting codes), index for index.
    TStrings InsertList;
    TStrings ItemList;
    // Asked each time the list is to open, with the name written before the "." that precedes
    // the word at the caret (empty when there is none) and that word; it may refill the lists,
    // and false keeps the list closed.
    std::function<bool(const QString& previousToken, const QString& currentInput)> OnExecute;

    // Attaches to the editor (null detaches); the list follows one editor at a time.
    void SetEditor(QsciScintilla* editor);
    QsciScintilla* Editor() const { return editor_; }
    void SetTriggerChars(const QString& chars) { settings_.TriggerChars = chars; }
    QString TriggerChars() const { return settings_.TriggerChars; }
    void SetTimerInterval(int milliseconds) { timer_.setInterval(milliseconds); }
    int TimerInterval() const { return timer_.interval(); }
    void SetEndOfTokenChars(const QString& chars) { settings_.EndOfTokenChars = chars; }
    // Take effect at the next opening.
    void SetWidth(int width);
    void SetColumnSample(int column, const QString& sample);

    // Opens the list at the caret; nothing opens when no item matches.
    void Execute();
    void Close();
    bool IsOpen() const;
    TCompletionPopup* Popup() const { return popup_.get(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool HandleOpenKey(class QKeyEvent* key);
    void Complete();
    void Refilter();
    // Refilters; closes when nothing matches any more.
    void Narrow();
    QString WordBeforeCaret() const;
    QString PreviousToken() const;
    // Whether the character before the caret lies in a comment, a string or a quoted name.
    bool CaretInText() const;
    // Starts the delay when the typed text is a trigger character.
    void StartTriggerDelay(const QString& typed);

    TSettings settings_;
    QsciScintilla* editor_ = nullptr;
    std::unique_ptr<TCompletionPopup> popup_;
    QTimer timer_;
    QMetaObject::Connection refilter_;
};
