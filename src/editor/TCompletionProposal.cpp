/*
 * Drives the completion popup for one Scintilla editor through an event filter. Key presses either
 * open the list (through the shortcut, or a trigger character that starts the single-shot delay),
 * steer and accept it while it is open, or pass on to the editor. While the list is open, a
 * connection to cursorPositionChanged and a zero-delay follow-up after each key refilter it from
 * the word before the caret.
 */
#include "editor/TCompletionProposal.h"

#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>

#include "editor/TCompletionPopup.h"

namespace
{

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#';
}

} // namespace

TCompletionProposal::TCompletionProposal(const TImageList* images, TSettings settings,
                                         QObject* parent)
    : QObject(parent), settings_(std::move(settings)),
      popup_(std::make_unique<TCompletionPopup>(images, settings_.ColumnSamples, settings_.Width))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TCompletionProposal::Execute);
}

TCompletionProposal::~TCompletionProposal() = default;

void TCompletionProposal::SetEditor(QsciScintilla* editor)
{
    // Closing first drops the refilter connection to the old editor before the filter moves to the
    // new one.
    Close();
    timer_.stop();
    if (editor_)
        editor_->removeEventFilter(this);
    editor_ = editor;
    if (editor_)
        editor_->installEventFilter(this);
}

bool TCompletionProposal::IsOpen() const
{
    return popup_->isVisible();
}

void TCompletionProposal::Close()
{
    disconnect(refilter_);
    popup_->hide();
}

QString TCompletionProposal::WordBeforeCaret() const
{
    int line = 0;
    int index = 0;
    editor_->getCursorPosition(&line, &index);
    const QString text = editor_->text(line).left(index);
    // Example: the caret after "where a.em" gives "em", since "." stops the backward scan.
    int start = int(text.size());
    while (start > 0 && IsWordChar(text[start - 1]))
        --start;
    return text.mid(start);
}

void TCompletionProposal::Execute()
{
    if (!editor_)
        return;
    Refilter();
    if (popup_->Count() == 0)
        return;
    const long position = editor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    // Scintilla gives the caret's point in viewport coordinates; adding one line height places the
    // popup under the caret's line before it is mapped to the screen.
    const int x = int(editor_->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(editor_->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
    const int height = int(editor_->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0L));
    popup_->ShowAt(editor_->viewport()->mapToGlobal(QPoint(x, y + height)));
    // Dropped first so that a repeated Execute keeps one connection, not two.
    disconnect(refilter_);
    refilter_ =
        connect(editor_, &QsciScintilla::cursorPositionChanged, this, &TCompletionProposal::Narrow);
}

void TCompletionProposal::Narrow()
{
    Refilter();
    if (popup_->Count() == 0)
        Close();
}

void TCompletionProposal::Refilter()
{
    const QString word = WordBeforeCaret();
    QList<QPair<QString, QString>> items;
    // Stops at the shorter list, so an unmatched tail of either list is never offered.
    for (int i = 0; i < InsertList.Count() && i < ItemList.Count(); ++i) {
        const QString insertText = QString::fromStdString(InsertList[i]);
        if (insertText.startsWith(word, Qt::CaseInsensitive))
            items.append({insertText, QString::fromStdString(ItemList[i])});
    }
    popup_->SetItems(items);
}

void TCompletionProposal::Complete()
{
    // Read while the popup still holds its current item, before Close hides it; the word's length
    // is taken before the replacement moves the caret.
    const QString insertText = popup_->CurrentInsertText();
    const int wordLength = int(WordBeforeCaret().size());
    Close();
    int line = 0;
    int index = 0;
    editor_->getCursorPosition(&line, &index);
    editor_->setSelection(line, index - wordLength, line, index);
    editor_->replaceSelectedText(insertText);
}

bool TCompletionProposal::HandleOpenKey(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Up:
        popup_->MoveCurrent(-1);
        return true;
    case Qt::Key_Down:
        popup_->MoveCurrent(1);
        return true;
    case Qt::Key_PageUp:
        popup_->MoveCurrent(-10);
        return true;
    case Qt::Key_PageDown:
        popup_->MoveCurrent(10);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        Complete();
        return true;
    case Qt::Key_Escape:
        Close();
        return true;
    default:
        break;
    }
    if (!key->text().isEmpty() && settings_.EndOfTokenChars.contains(key->text()))
        Complete();
    return false;
}

bool TCompletionProposal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor_)
        return false;
    if (event->type() == QEvent::FocusOut) {
        Close();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Only a shortcut of a single key combination can match, since the sequence is built from this
    // one key press.
    if (!settings_.ShortCut.isEmpty() &&
        QKeySequence(key->keyCombination()) == settings_.ShortCut) {
        Execute();
        return true;
    }
    if (IsOpen()) {
        // The list follows the word once the editor has taken the key.
        QTimer::singleShot(0, this, [this] {
            if (IsOpen())
                Narrow();
        });
        return HandleOpenKey(key);
    }
    if (!key->text().isEmpty() && !settings_.TriggerChars.isEmpty() &&
        settings_.TriggerChars.contains(key->text()))
        timer_.start();
    return false;
}
