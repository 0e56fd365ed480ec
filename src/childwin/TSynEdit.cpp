#include "childwin/TSynEdit.h"

#include <algorithm>
#include <bit>
#include <malloc.h>

#include <QByteArrayView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

#include "childwin/TEditorText.h"
#include "childwin/TSynEditAccessible.h"
#include "core/text/ColorValues.h"
#include "core/text/TTextFile.h"
#include "core/ui/THelpPage.h"

namespace
{

constexpr int ErrorMarker = 0;
constexpr int BandFirst = 1;
constexpr int BandMiddle = 2;
constexpr int BandLast = 3;
constexpr int BandSingle = 4;
constexpr int BandMask = (1 << BandFirst) | (1 << BandMiddle) | (1 << BandLast) | (1 << BandSingle);
constexpr int ErrorIndicator = 8;
constexpr int GutterMargin = 1;
constexpr int GutterWidth = 14;
// The most measured pieces of text the editor has Scintilla keep: a table of 2M places takes
// 32 MB, about what the layout of a line of 2 MB takes.
constexpr unsigned long MeasuredPiecesMost = 2UL * 1024 * 1024;

// Scintilla lays a line out into arrays of its length, made anew each time the line grows: at
// each key typed on a line of a megabyte, some megabytes. glibc maps a block that large from the
// system and gives it back when freed, unless a larger one was freed before, so that each key
// faulted every page in anew, doubling its time. Blocks below 32 MB come from the heap instead,
// and up to twice that much freed at its top stays for the next.
void KeepLargeBlocksInTheHeap()
{
    constexpr int Blocks = 32 * 1024 * 1024;
    [[maybe_unused]] static const bool kept =
        mallopt(M_MMAP_THRESHOLD, Blocks) && mallopt(M_TRIM_THRESHOLD, 2 * Blocks);
}

} // namespace

// The editor's reader is in place before QScintilla's base is built: a reader asked for then
// (assistive technology listening) is the editor's too.
TSynEdit::TSynEdit(QWidget* parent) : QsciScintilla((TSynEditAccessible::Install(), parent))
{
    KeepLargeBlocksInTheHeap();
    setUtf8(true);
    setAcceptDrops(true);
    markerDefine(QsciScintilla::Background, ErrorMarker);
    setMarkerBackgroundColor(QColor(0x80, 0x00, 0x80), ErrorMarker);
    SendScintilla(SCI_INDICSETSTYLE, ErrorIndicator, INDIC_TEXTFORE);
    SendScintilla(SCI_INDICSETFORE, ErrorIndicator, long(Colors::FromQColor(Qt::white)));
    setMarginType(GutterMargin, SymbolMargin);
    setMarginWidth(GutterMargin, GutterWidth);
    setMarginMarkerMask(GutterMargin, BandMask);
    DefineBandMarkers();
    // Scintilla makes its list of each line's markers at the first marker and grows it with
    // the text after that: made while the text is empty, a large file's first band does not
    // stop the window to make it for millions of lines at once.
    markerAdd(0, BandSingle);
    markerDelete(0, BandSingle);
    // Ctrl+D deletes the line; Ctrl+Y is left to the window's Redo.
    standardCommands()
        ->find(QsciCommand::LineDelete)
        ->setKey(QKeyCombination(Qt::CTRL, Qt::Key_D).toCombined());
    viewport()->installEventFilter(this);
    // A view far into a large text is painted at once, its colours following in idle time;
    // styling all the text before it first froze the window for seconds.
    SendScintilla(SCI_SETIDLESTYLING, SC_IDLESTYLING_TOVISIBLE);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length) {
                if (!appending_)
                    TSynEditAccessible::ReportChange(this, position, type, text, length);
            });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int, const char*, int, int linesAdded) {
                if (linesAdded != 0 && bandEnd_ >= bandStart_)
                    bandShifted_ = true;
            });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (!appending_ && (updated & SC_UPDATE_SELECTION))
            TSynEditAccessible::ReportCaret(this);
    });
    // QScintilla tells of the caret's moves with its column, which Scintilla counts from the
    // line's start a character at a time: on a line of a megabyte that took a good part of
    // each key. The editor tells of them itself, with the index getCursorPosition counts.
    disconnect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)));
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, &TSynEdit::ReportCaretMove);
    accessibilityActiveChanged(QAccessible::isActive());
    QAccessible::installActivationObserver(this);
}

TSynEdit::~TSynEdit()
{
    QAccessible::removeActivationObserver(this);
}

void TSynEdit::accessibilityActiveChanged(bool active)
{
    // QScintilla needs the changes of folding alone, and tells assistive technology of every
    // text inserted or deleted with its place counted from the start of the text: the editor is
    // told of a change before it is made instead, which QScintilla passes on without a count.
    SendScintilla(SCI_SETMODEVENTMASK,
                  active ? long(SC_MOD_CHANGEFOLD | SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)
                         : long(SC_MOD_CHANGEFOLD));
    TSynEditAccessible::KeepIndex(this, active);
}

void TSynEdit::DefineBandMarkers()
{
    const int height = std::max(int(SendScintilla(SCI_TEXTHEIGHT, 0L)), 1);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const auto image = [&](bool top, bool bottom) {
        QImage picture(GutterWidth - 2, height, QImage::Format_ARGB32);
        picture.fill(shadow);
        QPainter painter(&picture);
        painter.setPen(light);
        if (top)
            painter.drawLine(0, 0, picture.width() - 1, 0);
        if (bottom)
            painter.drawLine(0, height - 1, picture.width() - 1, height - 1);
        return picture;
    };
    markerDefine(image(true, false), BandFirst);
    markerDefine(image(false, false), BandMiddle);
    markerDefine(image(false, true), BandLast);
    markerDefine(image(true, true), BandSingle);
}

void TSynEdit::paste()
{
    StartCommand(ecPaste);
    QsciScintilla::paste();
    emit CommandProcessed();
}

// QScintilla has every lexer fold, whether or not folds are shown: the folding took a third of
// each colouring, and the folds a change may alter to the text's end kept a change from being
// coloured only as far as its colours change.
void TSynEdit::setLexer(QsciLexer* lexer)
{
    QsciScintilla::setLexer(lexer);
    if (folding() == NoFoldStyle)
        SendScintilla(SCI_SETPROPERTY, "fold", "0");
}

void TSynEdit::ReleaseShortcuts(const QList<QKeySequence>& shortcuts)
{
    for (const QKeySequence& shortcut : shortcuts) {
        if (shortcut.isEmpty())
            continue;
        const int key = shortcut[0].toCombined();
        for (QsciCommand* command : standardCommands()->commands()) {
            if (command->key() == key)
                command->setKey(0);
            if (command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }
}

void TSynEdit::keyPressEvent(QKeyEvent* event)
{
    if (LeavesToWindow(*event)) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    // Context help: the help page's part on the editor's keys (F1 alone is the program's help).
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::ControlModifier) {
        THelpPage::Open(THelpPage::EditorKeys);
        return;
    }
    StartCommand(OtherCommand);
    if (!TypeCharacter(event) && !DeleteCharacterBack(event))
        QsciScintilla::keyPressEvent(event);
    emit CommandProcessed();
}

// Scintilla takes Esc for its own Cancel and types the letter of an Alt key no command has: a
// dialog then did not close on Esc, and an access key the window does not have typed its letter.
bool TSynEdit::LeavesToWindow(const QKeyEvent& event) const
{
    if (event.key() == Qt::Key_Escape && event.modifiers() == Qt::NoModifier)
        return !HasSomethingToCancel();
    // Ctrl with Alt is AltGr on some keyboards, which types characters.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
           !standardCommands()->boundTo(event.keyCombination().toCombined());
}

// What Scintilla's Cancel puts away: a list or tip shown, the added parts of a selection (not a
// rectangle's).
bool TSynEdit::HasSomethingToCancel() const
{
    return SendScintilla(SCI_AUTOCACTIVE) != 0 || SendScintilla(SCI_CALLTIPACTIVE) != 0 ||
           (SendScintilla(SCI_GETSELECTIONS) > 1 && SendScintilla(SCI_SELECTIONISRECTANGLE) == 0);
}

// Scintilla places the caret past a typed character before the lexer has styled it, laying the
// caret's line out for it, and lays the line out again at the paint, its styles changed: on a
// line of a megabyte each took tens of milliseconds. Here the text is styled in between.
bool TSynEdit::TypeCharacter(QKeyEvent* event)
{
    const QString text = event->text();
    const QList<uint> characters = text.toUcs4();
    const Qt::KeyboardModifiers commandModifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (characters.size() != 1 || !text[0].isPrint() || commandModifiers ||
        standardCommands()->boundTo(event->keyCombination().toCombined()) || !TypesPlainly())
        return false;
    const QByteArray bytes = text.toUtf8();
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long styled = SendScintilla(SCI_GETENDSTYLED);
    SendScintilla(SCI_INSERTTEXT, (unsigned long)caret, bytes.constData());
    StyleViewAfterChange(caret + bytes.size(), styled + bytes.size());
    // The move of a key to the right, which also shows the caret at once and keeps its column
    // for the line above or below, as typing does.
    SendScintilla(SCI_CHARRIGHT);
    emit SCN_CHARADDED(int(characters.front()));
    event->accept();
    return true;
}

// Scintilla moves the caret back after deleting the character before it, laying the caret's line
// out before the lexer has styled it, and again at the paint: the caret goes back over the
// character first, in the line as it was laid out, and the character after it is deleted and
// styled then.
bool TSynEdit::DeleteCharacterBack(QKeyEvent* event)
{
    const QsciCommand* bound = standardCommands()->boundTo(event->keyCombination().toCombined());
    if (event->key() != Qt::Key_Backspace || !bound ||
        bound->command() != QsciCommand::DeleteBack || !TypesPlainly())
        return false;
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    // Lines joined, and a BackSpace in the indentation that takes an indent away, are
    // Scintilla's own.
    if (caret == SendScintilla(SCI_POSITIONFROMLINE, line) ||
        (SendScintilla(SCI_GETBACKSPACEUNINDENTS) != 0 &&
         SendScintilla(SCI_GETCOLUMN, caret) <= SendScintilla(SCI_GETLINEINDENTATION, line)))
        return false;
    SendScintilla(SCI_CHARLEFT);
    const long before = SendScintilla(SCI_GETCURRENTPOS);
    const long styled = SendScintilla(SCI_GETENDSTYLED);
    SendScintilla(SCI_DELETERANGE, (unsigned long)before, caret - before);
    StyleViewAfterChange(before, styled - (caret - before));
    event->accept();
    return true;
}

// One empty selection in a text that can be changed, no list or tip open, lines not wrapped:
// what typing a character does is inserting it and moving the caret past it.
bool TSynEdit::TypesPlainly() const
{
    return SendScintilla(SCI_GETSELECTIONS) == 1 && SendScintilla(SCI_GETSELECTIONEMPTY) != 0 &&
           SendScintilla(SCI_GETSELECTIONMODE) == SC_SEL_STREAM &&
           SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL) == 0 &&
           SendScintilla(SCI_GETOVERTYPE) == 0 && SendScintilla(SCI_GETREADONLY) == 0 &&
           SendScintilla(SCI_AUTOCACTIVE) == 0 && SendScintilla(SCI_CALLTIPACTIVE) == 0 &&
           SendScintilla(SCI_GETWRAPMODE) == SC_WRAP_NONE;
}

void TSynEdit::StartCommand(int command)
{
    emit ProcessCommand(command);
    if (errorLinePainted_ && errorLine_ >= 1)
        SetErrorLine(0);
}

int TSynEdit::EditorLineOf(int line, int textStart) const
{
    int first = textStart;
    if (hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        first = lineFrom + 1;
    }
    return line + first - 1;
}

void TSynEdit::ShowErrorAt(int line, int column, int textStart)
{
    setCursorPosition(EditorLineOf(line, textStart) - 1, column >= 1 ? column - 1 : 0);
    int caret = 0;
    int index = 0;
    getCursorPosition(&caret, &index);
    SetErrorLine(caret + 1);
}

void TSynEdit::SetErrorLine(int line)
{
    markerDeleteAll(ErrorMarker);
    SendScintilla(SCI_SETINDICATORCURRENT, ErrorIndicator);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, SendScintilla(SCI_GETLENGTH));
    const bool wasMarked = errorLine_ >= 1;
    errorLine_ = line >= 1 && line <= lines() ? line : 0;
    // The caret goes to the error line, and the caret line's colour would paint over the
    // error's on a focused editor: it stays off while the error line is shown.
    if (!wasMarked && errorLine_)
        caretLineShown_ = SendScintilla(SCI_GETCARETLINEVISIBLE) != 0;
    if (wasMarked || errorLine_)
        SendScintilla(SCI_SETCARETLINEVISIBLE, !errorLine_ && caretLineShown_);
    if (!errorLine_)
        return;
    markerAdd(errorLine_ - 1, ErrorMarker);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, errorLine_ - 1);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, errorLine_ - 1);
    SendScintilla(SCI_INDICATORFILLRANGE, start, end - start);
}

void TSynEdit::SetBlockBand(int start, int end)
{
    if (start == bandStart_ && end == bandEnd_)
        return;
    ClearBand();
    bandStart_ = start;
    bandEnd_ = end;
    for (int line = start; line <= end; ++line) {
        const int marker = start == end    ? BandSingle
                           : line == start ? BandFirst
                           : line == end   ? BandLast
                                           : BandMiddle;
        markerAdd(line - 1, marker);
    }
}

// Clearing a marker from every line walked all of a large text's lines four times: the band's
// own lines are cleared instead, or, once lines came or went under it, one walk finds them.
void TSynEdit::ClearBand()
{
    // A line that took in a deleted line's markers can hold one marker twice.
    const auto clearLine = [this](int line) {
        while (markersAtLine(line) & BandMask)
            for (int marker : {BandFirst, BandMiddle, BandLast, BandSingle})
                markerDelete(line, marker);
    };
    if (!bandShifted_) {
        for (int line = bandStart_; line <= bandEnd_; ++line)
            clearLine(line - 1);
        return;
    }
    for (long line = SendScintilla(SCI_MARKERNEXT, 0L, BandMask); line >= 0;
         line = SendScintilla(SCI_MARKERNEXT, line + 1, BandMask))
        clearLine(int(line));
    bandShifted_ = false;
}

void TSynEdit::HighlightBrackets(bool on, unsigned colour)
{
    SendScintilla(SCI_BRACEHIGHLIGHT, -1L, -1L);
    if (!on || hasSelectedText())
        return;
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const char after = char(SendScintilla(SCI_GETCHARAT, caret));
    const char before = caret > 0 ? char(SendScintilla(SCI_GETCHARAT, caret - 1)) : '\0';
    long position = caret;
    if (!TEditorText::IsBracket(after)) {
        if (!TEditorText::IsBracket(before))
            return;
        position = caret - 1;
    }
    // Brackets inside strings and comments are left alone.
    if (lexer() && lexer()->braceStyle() >= 0 &&
        SendScintilla(SCI_GETSTYLEAT, position) != lexer()->braceStyle())
        return;
    // A style changed has Scintilla forget every piece of text it measured and lay each line
    // out anew: the colours are set when they change only.
    const long back = long(colour & 0xFFFFFF);
    const long fore = long(~colour & 0xFFFFFF);
    if (SendScintilla(SCI_STYLEGETBACK, STYLE_BRACELIGHT) != back ||
        SendScintilla(SCI_STYLEGETFORE, STYLE_BRACELIGHT) != fore) {
        SendScintilla(SCI_STYLESETBACK, STYLE_BRACELIGHT, back);
        SendScintilla(SCI_STYLESETFORE, STYLE_BRACELIGHT, fore);
    }
    const long partner = SendScintilla(SCI_BRACEMATCH, position, 0L);
    SendScintilla(SCI_BRACEHIGHLIGHT, position, partner);
}

std::string_view TSynEdit::Bytes() const
{
    const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {bytes, std::size_t(SendScintilla(SCI_GETLENGTH))};
}

std::string_view TSynEdit::BytesAt(long position, long length) const
{
    // The pointer comes back as the message's number result.
    const auto* bytes = reinterpret_cast<const char*>(
        SendScintilla(SCI_GETRANGEPOINTER, (unsigned long)position, length));
    return {bytes, std::size_t(length)};
}

std::string TSynEdit::LineBytes(int line) const
{
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long length = SendScintilla(SCI_LINELENGTH, line);
    return start < 0 || length <= 0 ? std::string() : std::string(BytesAt(start, length));
}

std::string TSynEdit::SelectedBytes() const
{
    // The length told counts the zero that ends the text.
    std::string bytes(std::size_t(SendScintilla(SCI_GETSELTEXT)), '\0');
    SendScintilla(SCI_GETSELTEXT, 0UL, static_cast<void*>(bytes.data()));
    bytes.pop_back();
    // Bytes that are no UTF-8 come as selectedText() shows them; a zero character Scintilla
    // gives as a blank itself.
    if (!QByteArrayView(bytes).isValidUtf8())
        return selectedText().toStdString();
    return bytes;
}

void TSynEdit::BeginAppending()
{
    appending_ = true;
    SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
    SendScintilla(SCI_CLEARALL);
}

void TSynEdit::MakeRoom(qint64 bytes)
{
    // Past the text, room for the NUL its pointer ends with and for the first keys typed:
    // Scintilla copies the whole buffer into a larger one when its free room is not longer than
    // what it must take, which at the first save or key after an open took seconds.
    constexpr qint64 Headroom = 64 * 1024;
    SendScintilla(SCI_ALLOCATE, long(bytes + Headroom));
}

void TSynEdit::AppendBytes(const QByteArray& part)
{
    SendScintilla(SCI_APPENDTEXT, (unsigned long)part.size(), part.constData());
}

void TSynEdit::EndAppending()
{
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
    setModified(false);
    appending_ = false;
}

void TSynEdit::ReportCaretMove()
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    if (caret == reportedCaret_)
        return;
    reportedCaret_ = caret;
    int line = 0;
    int index = 0;
    lineIndexFromPosition(int(caret), &line, &index);
    emit cursorPositionChanged(line, index);
}

void TSynEdit::getCursorPosition(int* line, int* index) const
{
    lineIndexFromPosition(int(SendScintilla(SCI_GETCURRENTPOS)), line, index);
}

void TSynEdit::lineIndexFromPosition(int position, int* line, int* index) const
{
    *line = int(SendScintilla(SCI_LINEFROMPOSITION, long(position)));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, *line);
    // The characters before the position in its line: its bytes but those that continue one.
    const std::string_view before = BytesAt(start, position - start);
    *index = int(std::count_if(before.begin(), before.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

void TSynEdit::SetLineEnd(const QString& lineEnd)
{
    setEolMode(lineEnd == "\r\n" ? EolWindows : lineEnd == "\r" ? EolMac : EolUnix);
}

QString TSynEdit::LineEndOf(const QsciScintilla& editor)
{
    switch (editor.eolMode()) {
    case EolWindows:
        return "\r\n";
    case EolMac:
        return "\r";
    case EolUnix:
        break;
    }
    return "\n";
}

QString TSynEdit::WithOwnLineEnds(const QString& text) const
{
    return TTextFile::WithLineEnd(text, LineEnd());
}

int TSynEdit::CharOffsetOf(long position) const
{
    return int(QString::fromUtf8(text().toUtf8().left(position)).size());
}

long TSynEdit::PositionOf(int charOffset) const
{
    return long(text().left(charOffset).toUtf8().size());
}

void TSynEdit::SelectChars(int start, int end, int caretAt)
{
    const long from = PositionOf(start);
    const long to = PositionOf(end);
    SendScintilla(SCI_SETSEL, caretAt == start ? to : from, caretAt == start ? from : to);
}

int TSynEdit::FirstVisibleLine() const
{
    return int(SendScintilla(SCI_GETFIRSTVISIBLELINE)) + 1;
}

int TSynEdit::LastVisibleLine() const
{
    return FirstVisibleLine() + int(SendScintilla(SCI_LINESONSCREEN));
}

QStringList TSynEdit::LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

void TSynEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QsciScintilla::dragEnterEvent(event);
}

void TSynEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QsciScintilla::dragMoveEvent(event);
}

void TSynEdit::dropEvent(QDropEvent* event)
{
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty()) {
        QsciScintilla::dropEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const long position = SendScintilla(SCI_POSITIONFROMPOINT, long(at.x()), long(at.y()));
    SendScintilla(SCI_GOTOPOS, position);
    event->acceptProposedAction();
    emit FilesDropped(files);
}

// Scintilla lays a line out whole after each change in it, measuring each piece of one style
// (a word, a number, the signs between) unless it kept the piece's measure from before. It keeps
// the measures of about 1024 pieces: a line of a megabyte holds a hundred thousand different
// ones (the numbers of a list of values), so that each key typed on it measured them all again,
// most of a second on the X server. Scintilla keeps a measure in one of two places of a table:
// given as many places as the longest line in view has bytes, few pieces miss theirs. The two
// places are the piece's number and 37 times it, each modulo the table's size: a size one less
// than a power of two keeps pieces that share their first place from sharing the second too, which
// on a line of a hundred thousand numbers had a few hundred of them measured again at each key.
void TSynEdit::KeepPiecesOfLinesInViewMeasured()
{
    const long top = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long first = SendScintilla(SCI_DOCLINEFROMVISIBLE, top);
    const long last = SendScintilla(SCI_DOCLINEFROMVISIBLE, top + SendScintilla(SCI_LINESONSCREEN));
    long longest = 0;
    for (long line = first; line <= last; ++line)
        longest = std::max(longest, SendScintilla(SCI_LINELENGTH, line));
    const unsigned long wanted =
        std::min(std::bit_ceil((unsigned long)longest), MeasuredPiecesMost) - 1;
    // A new size forgets what was measured: the table only grows.
    if (wanted > measuredPieces_) {
        measuredPieces_ = wanted;
        SendScintilla(SCI_SETPOSITIONCACHE, measuredPieces_);
    }
}

// A paint of the text while the error line is in view shows it to the user.
bool TSynEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport() && event->type() == QEvent::Paint) {
        KeepPiecesOfLinesInViewMeasured();
        if (errorLine_ >= 1 && errorLine_ >= FirstVisibleLine() && errorLine_ <= LastVisibleLine())
            errorLinePainted_ = true;
    }
    return QsciScintilla::eventFilter(watched, event);
}
