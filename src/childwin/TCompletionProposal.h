#pragma once

#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QKeySequence>
#include <QObject>
#include <QTimer>

#include "core/text/TStrings.h"

class QsciScintilla;
class TCompletionPopup;
class TImageList;

// A completion list on one editor at a time: opened by its shortcut, or after a trigger
// character once the delay has passed with no other key typed; it offers the items whose insert
// text starts with the word before the caret and narrows as the user types. Enter or Tab
// completes with the current item; an end-of-token character completes only once the user has
// picked an item with the arrow keys, else it closes the list, and is typed either way. Escape
// closes it. What the user types never goes astray: a list whose filling saw more keys typed
// does not open, and keys typed before the list was shown are the editor's.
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
    // Whether the delay after a trigger character still runs: the list may open yet.
    bool DelayRunning() const { return timer_.isActive(); }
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
    // Notes a key the editor is about to take: its time and that one more came.
    void NoteKey(const QKeyEvent* key);
    // Whether the key was typed before the list was shown: it is not meant for the list.
    bool TypedBeforeShown(const QKeyEvent* key) const;
    bool TriggerBeforeCaret() const;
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
    // Keys the editor was given so far; a filling that sees this change opens nothing.
    int keysSeen_ = 0;
    // The time stamp of the last key (the window system's clock, 0 when the event has none)
    // and the time since it was taken.
    quint64 lastKeyStamp_ = 0;
    QElapsedTimer sinceLastKey_;
    // No key typed before this time (same clock, 0 when unknown) is meant for the open list.
    quint64 shownAfter_ = 0;
    // The user moved through the open list: an end-of-token character takes the current item.
    bool picked_ = false;
};
