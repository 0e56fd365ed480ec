/*
 * Exposes a QScintilla editor to assistive technology as editable, multi-line text whose offsets
 * are UTF-16 code units, while Scintilla addresses its text by UTF-8 byte positions. OffsetOf and
 * PositionOf translate between the two. They use Scintilla's UTF-16 line index when KeepIndex has
 * allocated it, and otherwise count from the start of the text. Every text, selection, caret and
 * geometry method goes through them. ReportChange and ReportCaret are static, so the editor calls
 * them without an interface object, and both do nothing while assistive technology is inactive.
 */
#include "childwin/TSynEditAccessible.h"

#include <algorithm>
#include <string_view>

#include <QTextBoundaryFinder>
#include <Qsci/qsciscintillabase.h>

namespace
{

using Sci = QsciScintillaBase;

// True for any byte that starts a character, ASCII included; only continuation bytes of the form
// 10xxxxxx give false, so counting true bytes counts characters.
bool LeadByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// A character of four bytes is two UTF-16 characters.
int Units(char lead)
{
    return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1;
}

// Reads Scintilla's own buffer in place, without a copy; a null pointer yields an empty view
// rather than a dangling one.
std::string_view Range(const Sci* editor, long start, long length)
{
    const auto* bytes = reinterpret_cast<const char*>(
        editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), length));
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(length)) : std::string_view();
}

// Whether Scintilla currently keeps the UTF-16 start offset of each line, which makes both
// conversions cost one line instead of the whole text.
bool Indexed(const Sci* editor)
{
    return (editor->SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) &
            Sci::SC_LINECHARACTERINDEX_UTF16) != 0;
}

// Answers only for the class name QsciScintillaBase and returns null for any other, so that other
// factories get asked for other widgets.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    auto* editor =
        className == QLatin1String("QsciScintillaBase") ? qobject_cast<Sci*>(object) : nullptr;
    return editor ? new TSynEditAccessible(editor) : nullptr;
}

} // namespace

TSynEditAccessible::TSynEditAccessible(QsciScintillaBase* editor)
    : QAccessibleWidget(editor, QAccessible::EditableText)
{
}

void TSynEditAccessible::Install()
{
    static bool installed = false;
    // The static flag makes a second call do nothing, so the factory is never registered twice.
    if (installed)
        return;
    installed = true;
    // QScintilla puts its own reader in place with its first editor; one made and dropped now
    // puts it before this one, which is then asked first.
    {
        const QsciScintillaBase first;
    }
    QAccessible::installFactory(Factory);
}

void TSynEditAccessible::KeepIndex(QsciScintillaBase* editor, bool keep)
{
    // Allocates or releases only when the wanted state differs from the current one, so repeating
    // a call with the same keep changes nothing.
    if (keep == Indexed(editor))
        return;
    editor->SendScintilla(keep ? Sci::SCI_ALLOCATELINECHARACTERINDEX
                               : Sci::SCI_RELEASELINECHARACTERINDEX,
                          Sci::SC_LINECHARACTERINDEX_UTF16);
}

int TSynEditAccessible::OffsetOf(const QsciScintillaBase* editor, long position)
{
    // Without the index, the code units are counted from the start of the text, which grows with
    // the position.
    if (!Indexed(editor))
        return int(editor->SendScintilla(Sci::SCI_COUNTCODEUNITS, 0UL, position));
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    int offset = int(editor->SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line,
                                           long(Sci::SC_LINECHARACTERINDEX_UTF16)));
    // Adds the units of each character from the line start to position. For example, with the
    // line's index at 10 and the bytes "a", C3 A9 and F0 plus three continuation bytes before
    // position, the sum is 1 + 1 + 2, giving 14.
    for (const char byte : Range(editor, start, position - start))
        if (LeadByte(byte))
            offset += Units(byte);
    return offset;
}

long TSynEditAccessible::PositionOf(const QsciScintillaBase* editor, int offset)
{
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    // Checked first, so a negative offset gives 0 in both branches.
    if (offset <= 0)
        return 0;
    if (!Indexed(editor))
        return std::min(
            length, editor->SendScintilla(Sci::SCI_POSITIONRELATIVECODEUNITS, 0UL, long(offset)));
    const long line = editor->SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION, offset,
                                            long(Sci::SC_LINECHARACTERINDEX_UTF16));
    const long start = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    // left is the number of units still to walk within the line found through the index.
    int left = offset - int(editor->SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line,
                                                  long(Sci::SC_LINECHARACTERINDEX_UTF16)));
    const std::string_view bytes =
        Range(editor, start, editor->SendScintilla(Sci::SCI_LINELENGTH, line));
    std::size_t at = 0;
    // Stops at the first lead byte reached with no units left. With the line at index 10 holding
    // "a", "é" and a four-byte character, offset 12 stops at byte 3. Offset 13 lies inside the
    // surrogate pair, so the walk passes that character and lands after it. An offset beyond the
    // line runs off its end, line end included.
    for (; at < bytes.size(); ++at)
        if (LeadByte(bytes[at])) {
            if (left <= 0)
                break;
            left -= Units(bytes[at]);
        }
    return std::min(length, start + long(at));
}

void TSynEditAccessible::ReportChange(QsciScintillaBase* editor, long position, int type,
                                      const char* text, long length)
{
    const bool inserted = type & Sci::SC_MOD_BEFOREINSERT;
    // Only the before-insert and before-delete notifications are acted on; every other
    // modification is ignored.
    if (!QAccessible::isActive() || !(inserted || (type & Sci::SC_MOD_BEFOREDELETE)))
        return;
    // Counted now, before the change, and told once it is made.
    const int offset = OffsetOf(editor, position);
    // For an insertion the new bytes come with the notification; for a deletion they are still in
    // the text and are read before they go.
    const std::string_view changed = inserted && text ? std::string_view(text, std::size_t(length))
                                                      : Range(editor, position, length);
    // Queued, so assistive technology hears of the change only once Scintilla has made it. The
    // QString is built now because the bytes may not exist by then.
    QMetaObject::invokeMethod(
        editor,
        [editor, offset, inserted,
         words = QString::fromUtf8(changed.data(), qsizetype(changed.size()))] {
            if (inserted) {
                QAccessibleTextInsertEvent event(editor, offset, words);
                QAccessible::updateAccessibility(&event);
            } else {
                QAccessibleTextRemoveEvent event(editor, offset, words);
                QAccessible::updateAccessibility(&event);
            }
        },
        Qt::QueuedConnection);
}

void TSynEditAccessible::ReportCaret(QsciScintillaBase* editor)
{
    if (!QAccessible::isActive())
        return;
    const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const long anchor = editor->SendScintilla(Sci::SCI_GETANCHOR);
    // A selection is reported with its caret end; an empty one is reported as a bare caret move.
    if (caret != anchor) {
        QAccessibleTextSelectionEvent event(editor, OffsetOf(editor, std::min(caret, anchor)),
                                            OffsetOf(editor, std::max(caret, anchor)));
        event.setCursorPosition(OffsetOf(editor, caret));
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleTextCursorEvent event(editor, OffsetOf(editor, caret));
    QAccessible::updateAccessibility(&event);
}

// The widget is the QsciScintillaBase the constructor was given, so the downcast holds.
QsciScintillaBase* TSynEditAccessible::Editor() const
{
    return static_cast<QsciScintillaBase*>(widget());
}

long TSynEditAccessible::Send(unsigned int message, unsigned long wParam, long lParam) const
{
    return Editor()->SendScintilla(message, wParam, lParam);
}

void* TSynEditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TSynEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // editable and readOnly both follow Scintilla's read-only flag and are always opposite.
    state.editable = Send(Sci::SCI_GETREADONLY) == 0;
    state.readOnly = !state.editable;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void TSynEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex < 0 || selectionIndex >= selectionCount())
        return;
    *startOffset = OffsetOf(Editor(), Send(Sci::SCI_GETSELECTIONNSTART, selectionIndex));
    *endOffset = OffsetOf(Editor(), Send(Sci::SCI_GETSELECTIONNEND, selectionIndex));
}

int TSynEditAccessible::selectionCount() const
{
    // While every selection is empty, the caret alone counts as no selection at all.
    return Send(Sci::SCI_GETSELECTIONEMPTY) ? 0 : int(Send(Sci::SCI_GETSELECTIONS));
}

void TSynEditAccessible::addSelection(int startOffset, int endOffset)
{
    const long start = PositionOf(Editor(), startOffset);
    const long end = PositionOf(Editor(), endOffset);
    // The caret goes to end and the anchor to start. With nothing selected, the main selection is
    // replaced instead of a second one being added beside the caret.
    Send(selectionCount() == 0 ? Sci::SCI_SETSELECTION : Sci::SCI_ADDSELECTION, end, start);
}

void TSynEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex < 0 || selectionIndex >= selectionCount())
        return;
    // A lone selection is emptied at the caret rather than dropped, so the editor keeps its caret.
    if (selectionCount() == 1)
        Send(Sci::SCI_SETEMPTYSELECTION, Send(Sci::SCI_GETCURRENTPOS));
    else
        Send(Sci::SCI_DROPSELECTIONN, selectionIndex);
}

void TSynEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // Index 0 is accepted even when nothing is selected, so a first selection can be set.
    if (selectionIndex < 0 || selectionIndex >= std::max(selectionCount(), 1))
        return;
    const long start = PositionOf(Editor(), startOffset);
    const long end = PositionOf(Editor(), endOffset);
    // The main selection takes the anchor at start and the caret at end in one message; any other
    // one has its anchor and caret set separately.
    if (selectionIndex == 0) {
        Send(Sci::SCI_SETSEL, start, end);
        return;
    }
    Send(Sci::SCI_SETSELECTIONNANCHOR, selectionIndex, start);
    Send(Sci::SCI_SETSELECTIONNCARET, selectionIndex, end);
}

int TSynEditAccessible::cursorPosition() const
{
    return OffsetOf(Editor(), Send(Sci::SCI_GETCURRENTPOS));
}

void TSynEditAccessible::setCursorPosition(int position)
{
    Send(Sci::SCI_GOTOPOS, PositionOf(Editor(), position));
}

QString TSynEditAccessible::text(QAccessible::Text kind) const
{
    // The text itself is read through the text interface, a part at a time.
    return kind == QAccessible::Value ? QString() : QAccessibleWidget::text(kind);
}

QString TSynEditAccessible::text(int startOffset, int endOffset) const
{
    const long start = PositionOf(Editor(), startOffset);
    // A negative endOffset means the end of the text; an empty or reversed range gives an empty
    // string.
    const long end = endOffset < 0 ? Send(Sci::SCI_GETLENGTH) : PositionOf(Editor(), endOffset);
    if (end <= start)
        return {};
    const std::string_view bytes = Range(Editor(), start, end - start);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::pair<int, int> TSynEditAccessible::UnitAt(int offset,
                                               QAccessible::TextBoundaryType boundaryType) const
{
    const int count = characterCount();
    // An out-of-range offset is clamped to the text, so the end of the text is a valid place to
    // ask about.
    offset = std::clamp(offset, 0, count);
    if (boundaryType == QAccessible::NoBoundary)
        return {0, count};
    const long position = PositionOf(Editor(), offset);
    const long line = Send(Sci::SCI_LINEFROMPOSITION, position);
    const int lineStart = OffsetOf(Editor(), Send(Sci::SCI_POSITIONFROMLINE, line));
    const int lineEnd = line + 1 < Send(Sci::SCI_GETLINECOUNT)
                            ? OffsetOf(Editor(), Send(Sci::SCI_POSITIONFROMLINE, line + 1))
                            : count;
    // Line and paragraph both give the editor's line, its line end included.
    if (boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary)
        return {lineStart, lineEnd};
    // Words, sentences and characters are found within the line's text only, so none of them spans
    // a line end.
    const QString lineText = text(lineStart, lineEnd);
    const QTextBoundaryFinder::BoundaryType finderType =
        boundaryType == QAccessible::WordBoundary       ? QTextBoundaryFinder::Word
        : boundaryType == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence
                                                        : QTextBoundaryFinder::Grapheme;
    QTextBoundaryFinder finder(finderType, lineText);
    finder.setPosition(offset - lineStart);
    const int within = offset - lineStart;
    // Works back to the unit's start unless offset is already on a boundary. On "select x", within
    // 2 gives 0 to 6, and within 6 gives 6 to 7, the space.
    const int before =
        finder.isAtBoundary() ? within : std::max(int(finder.toPreviousBoundary()), 0);
    finder.setPosition(within);
    const int after = finder.toNextBoundary();
    return {lineStart + before, lineStart + (after < 0 ? int(lineText.size()) : after)};
}

QString TSynEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const
{
    std::tie(*startOffset, *endOffset) = UnitAt(offset, boundaryType);
    return text(*startOffset, *endOffset);
}

QString TSynEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const
{
    const int start = UnitAt(offset, boundaryType).first;
    // There is no unit before the first one, and none at all without boundaries; both give -1 for
    // both offsets.
    if (start <= 0 || boundaryType == QAccessible::NoBoundary) {
        *startOffset = *endOffset = -1;
        return {};
    }
    // The character just before the unit at offset belongs to the unit before it.
    return textAtOffset(start - 1, boundaryType, startOffset, endOffset);
}

QString TSynEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const
{
    const int end = UnitAt(offset, boundaryType).second;
    // Mirrors textBeforeOffset: the unit after is the one starting where the unit at offset ends.
    if (end >= characterCount() || boundaryType == QAccessible::NoBoundary) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(end, boundaryType, startOffset, endOffset);
}

int TSynEditAccessible::characterCount() const
{
    // The UTF-16 length of the whole text, counted through the same conversion as every offset.
    return OffsetOf(Editor(), Send(Sci::SCI_GETLENGTH));
}

QRect TSynEditAccessible::characterRect(int offset) const
{
    const long position = PositionOf(Editor(), offset);
    const long next = Send(Sci::SCI_POSITIONAFTER, position);
    const int x = int(Send(Sci::SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(Send(Sci::SCI_POINTYFROMPOSITION, 0, position));
    const int height = int(Send(Sci::SCI_TEXTHEIGHT, Send(Sci::SCI_LINEFROMPOSITION, position)));
    const int nextX = int(Send(Sci::SCI_POINTXFROMPOSITION, 0, next));
    // Where the next position is not further right, at a line end, the end of the text or a wrap,
    // the rectangle is one pixel wide.
    const int width = next > position && nextX > x ? nextX - x : 1;
    // Scintilla's points are relative to the viewport, while assistive technology expects screen
    // coordinates.
    const QPoint topLeft = Editor()->viewport()->mapToGlobal(QPoint(x, y));
    return {topLeft, QSize(width, height)};
}

int TSynEditAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint at = Editor()->viewport()->mapFromGlobal(point);
    const long position = Send(Sci::SCI_POSITIONFROMPOINTCLOSE, at.x(), at.y());
    // Gives -1 when no character lies close to the point.
    return position < 0 ? -1 : OffsetOf(Editor(), position);
}

void TSynEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Scintilla scrolls to its second argument first, so the start of the substring wins when both
    // ends do not fit.
    Send(Sci::SCI_SCROLLRANGE, PositionOf(Editor(), endIndex), PositionOf(Editor(), startIndex));
}

QString TSynEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void TSynEditAccessible::deleteText(int startOffset, int endOffset)
{
    const long start = PositionOf(Editor(), startOffset);
    // Scintilla deletes by start and length, so the end offset is converted and turned into a byte
    // length.
    Send(Sci::SCI_DELETERANGE, start, PositionOf(Editor(), endOffset) - start);
}

void TSynEditAccessible::insertText(int offset, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    Editor()->SendScintilla(Sci::SCI_INSERTTEXT, PositionOf(Editor(), offset), bytes.constData());
}

void TSynEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    Send(Sci::SCI_SETTARGETRANGE, PositionOf(Editor(), startOffset),
         PositionOf(Editor(), endOffset));
    // Passes the byte length explicitly, so the whole UTF-8 text replaces the target.
    Editor()->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                            bytes.constData());
}
