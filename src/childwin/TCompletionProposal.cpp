#include "childwin/TCompletionProposal.h"

#include <QKeyEvent>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include "childwin/TCompletionPopup.h"
#include "childwin/TSqlExtraStyles.h"
#include "childwin/TSynEdit.h"
#include "core/text/TTextFile.h"
#include "core/ui/TStatementWait.h"

namespace
{

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#';
}

QChar OpeningQuote(QChar close)
{
    return close == ']' ? QChar('[') : close;
}

// Shift, Ctrl and their like alone type nothing: they neither end a delay nor count.
bool IsModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool IsQuote(QChar c)
{
    return c == '"' || c == '`' || c == '[';
}

// Where the quoted name that ends at end (its closing quote) opens; -1 when it does not.
int QuotedNameStart(const QString& text, int end)
{
    const QChar open = OpeningQuote(text[end]);
    for (int i = end - 1; i >= 0; --i) {
        if (text[i] != open)
            continue;
        if (open != text[end] || i == 0 || text[i - 1] != open)
            return i;
        --i; // a doubled quote inside the name
    }
    return -1;
}

// Items whose insert text is quoted match the word typed after the opening quote or without it.
bool Matches(const QString& insertText, const QString& word)
{
    return insertText.startsWith(word, Qt::CaseInsensitive) ||
           (!insertText.isEmpty() && IsQuote(insertText[0]) &&
            insertText.mid(1).startsWith(word, Qt::CaseInsensitive));
}

// The lexer's styles of text that names nothing: comments, strings, quoted names.
bool IsTextStyle(int style)
{
    switch (style) {
    case QsciLexerSQL::Comment:
    case QsciLexerSQL::CommentLine:
    case QsciLexerSQL::CommentDoc:
    case QsciLexerSQL::CommentLineHash:
    case QsciLexerSQL::CommentDocKeyword:
    case QsciLexerSQL::CommentDocKeywordError:
    case QsciLexerSQL::DoubleQuotedString:
    case QsciLexerSQL::SingleQuotedString:
    case QsciLexerSQL::QuotedIdentifier:
        return true;
    default:
        return false;
    }
}

} // namespace

TCompletionProposal::TCompletionProposal(const TImageList* images, TSettings settings,
                                         QObject* parent)
    : QObject(parent), settings_(std::move(settings)),
      popup_(std::make_unique<TCompletionPopup>(images, settings_.ColumnSamples, settings_.Width))
{
    timer_.setSingleShot(true);
    // The delay runs on while a statement started meanwhile holds the connection: the list
    // would read the catalog on it from this thread, so it stays shut.
    // A "." typed in a comment or a string opens nothing either: the list would take the
    // Enter meant for a new line.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!TStatementWait::Running() && TriggerBeforeCaret() && !CaretInText())
            Execute();
    });
}

TCompletionProposal::~TCompletionProposal() = default;

void TCompletionProposal::SetEditor(QsciScintilla* editor)
{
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
    int start = int(text.size());
    while (start > 0 && IsWordChar(text[start - 1]))
        --start;
    return text.mid(start);
}

QString TCompletionProposal::PreviousToken() const
{
    int line = 0;
    int index = 0;
    editor_->getCursorPosition(&line, &index);
    const QString text = editor_->text(line).left(index);
    int end = int(text.size() - WordBeforeCaret().size()) - 1;
    if (end < 1 || text[end] != '.')
        return {};
    --end;
    int start = end + 1;
    if (text[end] == '"' || text[end] == '`' || text[end] == ']') {
        start = QuotedNameStart(text, end);
        if (start < 0)
            return {};
    } else {
        while (start > 0 && IsWordChar(text[start - 1]))
            --start;
    }
    return text.mid(start, end + 1 - start);
}

bool TCompletionProposal::CaretInText() const
{
    if (!editor_ || !qobject_cast<QsciLexerSQL*>(editor_->lexer()))
        return false;
    const long caret = editor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    if (caret == 0)
        return false;
    // The lexer colours lazily, while painting: the text up to the caret is coloured now.
    editor_->SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, caret);
    return IsTextStyle(TSqlExtraStyles::LexerStyle(
        std::uint8_t(editor_->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, caret - 1))));
}

void TCompletionProposal::SetWidth(int width)
{
    popup_->SetWidth(width);
}

void TCompletionProposal::SetColumnSample(int column, const QString& sample)
{
    popup_->SetColumnSample(column, sample);
}

bool TCompletionProposal::TriggerBeforeCaret() const
{
    int line = 0;
    int index = 0;
    editor_->getCursorPosition(&line, &index);
    return index > 0 && settings_.TriggerChars.contains(editor_->text(line).at(index - 1));
}

void TCompletionProposal::Execute()
{
    if (!editor_)
        return;
    const int keysBefore = keysSeen_;
    const long caretBefore = editor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    if (OnExecute && !OnExecute(PreviousToken(), WordBeforeCaret()))
        return;
    // Keys typed while the list was being filled have gone to the editor: the user typed on,
    // and an open list would take keys meant for the text.
    if (keysSeen_ != keysBefore ||
        editor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS) != caretBefore)
        return;
    popup_->SetItems({}); // a list that opens starts at its first item
    Refilter();
    if (popup_->Count() == 0)
        return;
    picked_ = false;
    shownAfter_ = lastKeyStamp_ ? lastKeyStamp_ + quint64(sinceLastKey_.elapsed()) : 0;
    const long position = editor_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    const int x = int(editor_->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(editor_->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, position));
    const int height = int(editor_->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0L));
    popup_->ShowAt(editor_->viewport()->mapToGlobal(QPoint(x, y + height)));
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
    for (int i = 0; i < InsertList.Count() && i < ItemList.Count(); ++i) {
        const QString insertText = QString::fromStdString(InsertList[i]);
        if (Matches(insertText, word))
            items.append({insertText, QString::fromStdString(ItemList[i])});
    }
    popup_->SetItems(items);
}

void TCompletionProposal::Complete()
{
    const QString insertText = popup_->CurrentInsertText();
    int wordLength = int(WordBeforeCaret().size());
    Close();
    int line = 0;
    int index = 0;
    editor_->getCursorPosition(&line, &index);
    // A quote the user opened is the insert text's own.
    const int before = index - wordLength - 1;
    if (!insertText.isEmpty() && IsQuote(insertText[0]) && before >= 0 &&
        editor_->text(line)[before] == insertText[0])
        ++wordLength;
    editor_->setSelection(line, index - wordLength, line, index);
    editor_->replaceSelectedText(TTextFile::WithLineEnd(insertText, TSynEdit::LineEndOf(*editor_)));
}

bool TCompletionProposal::HandleOpenKey(QKeyEvent* key)
{
    const auto move = [this](int rows) {
        popup_->MoveCurrent(rows);
        picked_ = true;
        return true;
    };
    switch (key->key()) {
    case Qt::Key_Up:
        return move(-1);
    case Qt::Key_Down:
        return move(1);
    case Qt::Key_PageUp:
        return move(-10);
    case Qt::Key_PageDown:
        return move(10);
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
    if (!key->text().isEmpty() && settings_.EndOfTokenChars.contains(key->text())) {
        // Only a picked item replaces the word; else the word stays as typed.
        if (picked_)
            Complete();
        else
            Close();
        StartTriggerDelay(key->text());
    }
    return false;
}

void TCompletionProposal::NoteKey(const QKeyEvent* key)
{
    ++keysSeen_;
    lastKeyStamp_ = key->timestamp();
    sinceLastKey_.start();
}

bool TCompletionProposal::TypedBeforeShown(const QKeyEvent* key) const
{
    return shownAfter_ != 0 && key->timestamp() != 0 && key->timestamp() < shownAfter_;
}

void TCompletionProposal::StartTriggerDelay(const QString& typed)
{
    if (!typed.isEmpty() && !settings_.TriggerChars.isEmpty() &&
        settings_.TriggerChars.contains(typed))
        timer_.start();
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
    if (IsModifier(key->key()))
        return false;
    NoteKey(key);
    if (!settings_.ShortCut.isEmpty() &&
        QKeySequence(key->keyCombination()) == settings_.ShortCut) {
        Execute();
        return true;
    }
    if (IsOpen() && TypedBeforeShown(key))
        Close();
    if (IsOpen()) {
        // The list follows the word once the editor has taken the key.
        QTimer::singleShot(0, this, [this] {
            if (IsOpen())
                Narrow();
        });
        return HandleOpenKey(key);
    }
    // Any other key ends the delay of a trigger character typed before it.
    timer_.stop();
    StartTriggerDelay(key->text());
    return false;
}
