#include "childwin/TSqlExtraStylesPainter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include <QEvent>
#include <QString>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include "childwin/SqlLexer.h"
#include "childwin/TSqlExtraStyles.h"
#include "childwin/TSynEdit.h"

namespace
{

// Lines longer than this are looked at only where the view shows them.
constexpr long LongLine = 4096;
// How far around the shown part of a long line: a variable cut by the view's edge still reads
// whole.
constexpr long AroundShown = 256;
// How far before the first change a long line's lexing looks for a place to start again.
constexpr long LexLookBack = 4096;
// How far after a change the lexer first colours, looking for the styles the text kept.
constexpr long ChangeReach = 256;
// How much text a paint colours at most before the view: more took the window too long.
constexpr long FarAhead = 2 * 1024 * 1024;
// How far before a view far beyond the coloured text its colouring starts: a comment or string
// opened further back, and still open in view, is not seen as one until that text is in view.
constexpr long SkipBack = 64 * 1024;

// Whether a byte is a plain character (printable ASCII), written so that the compiler checks many
// bytes at once.
bool Plain(unsigned char byte)
{
    return static_cast<unsigned char>(byte - 0x20) <= 0x5E;
}

constexpr std::size_t PlainBlock = 64;

// Whether a block of PlainBlock bytes is all plain characters, its bytes looked at all at once: a
// byte at a time, the line of a megabyte before a view at its end took a millisecond at each key.
bool PlainBlockAt(const unsigned char* block)
{
    unsigned char outside = 0;
    for (std::size_t i = 0; i < PlainBlock; ++i)
        outside |= !Plain(block[i]);
    return outside == 0;
}

// How many bytes from the first are plain characters.
std::size_t PlainRun(const unsigned char* bytes, std::size_t length)
{
    std::size_t at = 0;
    while (at + PlainBlock <= length && PlainBlockAt(bytes + at))
        at += PlainBlock;
    return std::size_t(std::find_if_not(bytes + at, bytes + length, Plain) - bytes);
}

} // namespace

TSqlExtraStylesPainter::TSqlExtraStylesPainter(QsciScintilla* editor)
    : QObject(editor), editor_(editor)
{
    setObjectName("SqlExtraStylesPainter");
    editor->viewport()->installEventFilter(this);
    // A character typed, or a text read, is styled before the caret moves: styled at the paint,
    // after Scintilla laid the caret's line out for the caret, its line was laid out again.
    if (auto* synEdit = qobject_cast<TSynEdit*>(editor))
        connect(synEdit, &TSynEdit::StyleWanted, this, [this](long changeEnd, long keptEnd) {
            if (qobject_cast<SqlLexer*>(editor_->lexer()))
                RestyleVisibleText({changeEnd, keptEnd});
        });
}

void TSqlExtraStylesPainter::Attach(QsciScintilla* editor)
{
    if (!editor)
        return;
    // A lexer attached anew colours the text anew.
    if (auto* painter = editor->findChild<TSqlExtraStylesPainter*>({}, Qt::FindDirectChildrenOnly))
        painter->shown_ = {};
    else
        new TSqlExtraStylesPainter(editor);
}

bool TSqlExtraStylesPainter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && qobject_cast<SqlLexer*>(editor_->lexer()))
        RestyleVisibleText({});
    return QObject::eventFilter(watched, event);
}

void TSqlExtraStylesPainter::RestyleVisibleText(TChange change)
{
    using Sci = QsciScintillaBase;
    const long lines = editor_->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long top = editor_->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long first = editor_->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, top);
    const long last = std::min(
        lines - 1, editor_->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE,
                                          top + editor_->SendScintilla(Sci::SCI_LINESONSCREEN)));
    // The lexer first, from the start of the line where its styling stopped or, on a long
    // line, from a blank or operator shortly before: it takes up its work from the style before.
    const long end = editor_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, last);
    ColourChange(change, end);
    const long styled = StyledEnd(editor_->SendScintilla(Sci::SCI_POSITIONFROMLINE, first), end);
    if (styled < end) {
        long from = LexStart(styled);
        // A view far beyond the coloured text (the end of a large file just opened) is coloured
        // from a little before it on: colouring all the text before it, a part at a time in
        // idle time, kept the processor busy for minutes and held up every key meanwhile.
        if (end - from > FarAhead) {
            from = SkipTo(styled, first);
            // Without a place to start, the view is painted plain, coloured up to in idle time.
            if (from == 0)
                return;
        }
        Colourise(from, end);
    }
    // A paint of a view unchanged since its last restyling (the caret blinking) leaves it be:
    // on a long line restyling took a good part of the processor while the editor stood idle.
    if (styled >= end && StillRestyled(first, last))
        return;
    long witness = -1;
    for (long line = first; line <= last; ++line) {
        const auto [start, stop] = ShownPart(line);
        const long restyled = RestyleRange(start, stop);
        witness = witness < 0 ? restyled : witness;
    }
    shown_ = Shown(first, last);
    shown_.Witness = witness;
    shown_.WitnessStyle = witness < 0 ? 0 : editor_->SendScintilla(Sci::SCI_GETSTYLEAT, witness);
}

bool TSqlExtraStylesPainter::StillRestyled(long first, long last) const
{
    using Sci = QsciScintillaBase;
    return Shown(first, last) == shown_ &&
           (shown_.Witness < 0 ||
            editor_->SendScintilla(Sci::SCI_GETSTYLEAT, shown_.Witness) == shown_.WitnessStyle);
}

TSqlExtraStylesPainter::TShown TSqlExtraStylesPainter::Shown(long first, long last) const
{
    using Sci = QsciScintillaBase;
    TShown shown;
    shown.First = first;
    shown.Last = last;
    shown.XOffset = editor_->SendScintilla(Sci::SCI_GETXOFFSET);
    shown.Width = editor_->viewport()->width();
    shown.Styled = editor_->SendScintilla(Sci::SCI_GETENDSTYLED);
    shown.Length = editor_->SendScintilla(Sci::SCI_GETLENGTH);
    return shown;
}

std::pair<long, long> TSqlExtraStylesPainter::ShownPart(long line) const
{
    using Sci = QsciScintillaBase;
    const long start = editor_->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long end = editor_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    if (end - start <= LongLine || editor_->wrapMode() != QsciScintilla::WrapNone)
        return {start, end};
    // Counted from the columns in view, not asked of the editor, which would lay the whole
    // line out for it once more. Plain characters (printable ASCII) each take the width of a
    // "0", known to within a 256th of a pixel; past them a column shows at most one character
    // of up to four bytes, and a tab takes up to a tab's width of columns.
    const std::string zeros(256, '0');
    const double advance = std::max(
        1.0, double(editor_->SendScintilla(
                 Sci::SCI_TEXTWIDTH, static_cast<uintptr_t>(Sci::STYLE_DEFAULT), zeros.c_str())) /
                 double(zeros.size()));
    const double slack = 1.0 / double(zeros.size());
    const double left = double(editor_->SendScintilla(Sci::SCI_GETXOFFSET));
    const double right = left + editor_->viewport()->width();
    const long lastPlain = long(std::ceil(right / (advance - slack)));
    if (PlainBytes(start, std::min(end, start + lastPlain)) == std::min(end - start, lastPlain))
        return {std::max(start, start + long(left / (advance + slack)) - AroundShown),
                std::min(end, start + lastPlain + AroundShown)};
    const long column = std::max(1L, long(advance));
    const long tab = std::max(1L, editor_->SendScintilla(Sci::SCI_GETTABWIDTH));
    const long first = long(left) / column;
    const long last = long(right) / column + 1;
    const std::pair<long, long> bounded{std::max(start, start + first / tab - AroundShown),
                                        std::min(end, start + last * 4 + AroundShown)};
    // Walked with the widths of the characters before the view, the part is narrower where they
    // are mostly plain: at a key on a dump's line of names it was most of the line.
    if (const auto walked = WalkedShownPart(start, bounded.second, {left, right}, {advance, slack}))
        return {std::max(bounded.first, walked->first - AroundShown),
                std::min(bounded.second, walked->second + AroundShown)};
    return bounded;
}

std::optional<std::pair<long, long>>
TSqlExtraStylesPainter::WalkedShownPart(long start, long end, std::pair<double, double> shown,
                                        std::pair<double, double> plainWidth) const
{
    using Sci = QsciScintillaBase;
    const auto [left, right] = shown;
    const double least = plainWidth.first - plainWidth.second;
    const double most = plainWidth.first + plainWidth.second;
    // The widths known hold for the editor's font as it is.
    const std::string font = std::to_string(plainWidth.first) + " " + FontNow();
    if (font != widthsFont_) {
        widthsFont_ = font;
        characterWidths_.clear();
    }
    // Read on each side of the text's gap, as PlainBytes does.
    const long gap = editor_->SendScintilla(Sci::SCI_GETGAPPOSITION);
    const long split = gap > start && gap < end ? gap : end;
    const auto pointer = [this](long from, long to) {
        return reinterpret_cast<const unsigned char*>(editor_->SendScintilla(
            Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    };
    const unsigned char* before = pointer(start, split);
    const unsigned char* after = split < end ? pointer(split, end) : nullptr;
    const auto bytesAt = [&](long at) {
        return at < split ? before + (at - start) : after + (at - split);
    };
    // The least and the most x the byte at `at` may start at, and the first byte that may show.
    double leastX = 0;
    double mostX = 0;
    long first = -1;
    for (long at = start; at < end;) {
        const long plain =
            long(PlainRun(bytesAt(at), std::size_t((at < split ? split : end) - at)));
        if (first < 0 && mostX + double(plain) * most >= left)
            first = at + std::max(0L, long((left - mostX) / most) - 1);
        if (leastX + double(plain) * least > right)
            return {{first, at + long(std::ceil((right - leastX) / least))}};
        leastX += double(plain) * least;
        mostX += double(plain) * most;
        at += plain;
        if (at >= end)
            break;
        if (plain > 0 && at == split)
            continue;
        // A character beyond ASCII takes no less than nothing and no more than twice its own
        // width and a column: a mark that combines with the one before, a ligature or kerning
        // only narrow it.
        char character[5] = {};
        const std::size_t length = TSqlExtraStyles::CharacterBytes(char(*bytesAt(at)));
        if (at + long(length) > end)
            break;
        for (std::size_t i = 0; i < length; ++i)
            character[i] = char(*bytesAt(at + long(i)));
        const double width = CharacterWidth(character, plainWidth.first);
        if (width < 0)
            return std::nullopt;
        if (first < 0 && mostX + width >= left)
            first = at;
        mostX += width;
        at += long(length);
    }
    return {{first < 0 ? end : first, end}};
}

std::string TSqlExtraStylesPainter::FontNow() const
{
    using Sci = QsciScintillaBase;
    const auto style = static_cast<uintptr_t>(Sci::STYLE_DEFAULT);
    std::string name(std::size_t(editor_->SendScintilla(Sci::SCI_STYLEGETFONT, style,
                                                        static_cast<char*>(nullptr))) +
                         1,
                     '\0');
    editor_->SendScintilla(Sci::SCI_STYLEGETFONT, style, name.data());
    return name + " " +
           std::to_string(editor_->SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, style)) + " " +
           std::to_string(editor_->SendScintilla(Sci::SCI_GETZOOM)) + " " +
           std::to_string(editor_->SendScintilla(Sci::SCI_STYLEGETBOLD, style)) +
           std::to_string(editor_->SendScintilla(Sci::SCI_STYLEGETITALIC, style));
}

double TSqlExtraStylesPainter::CharacterWidth(const char* character, double advance) const
{
    using Sci = QsciScintillaBase;
    std::uint32_t key = 0;
    std::memcpy(&key, character, std::min<std::size_t>(4, std::strlen(character)));
    if (const auto known = characterWidths_.find(key); known != characterWidths_.end())
        return known->second;
    // Control characters (those of C1 among them), separators of lines and paragraphs and bytes
    // that are no UTF-8 Scintilla shows as blobs of its own, whose widths are not the font's.
    const QString decoded = QString::fromUtf8(character);
    const char32_t code = decoded.isEmpty() ? 0 : decoded.toUcs4().value(0);
    const bool shownAsBlob = decoded.toUcs4().size() != 1 || code == QChar::ReplacementCharacter ||
                             code < 0xA0 || code == 0x2028 || code == 0x2029;
    const double width = shownAsBlob
                             ? -1.0
                             : 2.0 * double(editor_->SendScintilla(
                                         Sci::SCI_TEXTWIDTH,
                                         static_cast<uintptr_t>(Sci::STYLE_DEFAULT), character)) +
                                   advance + 1.0;
    characterWidths_.emplace(key, width);
    return width;
}

long TSqlExtraStylesPainter::PlainBytes(long start, long end) const
{
    using Sci = QsciScintillaBase;
    if (end <= start)
        return 0;
    // Read on each side of the text's gap (where it was last changed): a pointer to text across
    // it moves the text after it, up to a megabyte on each key typed in a long line's middle.
    const long gap = editor_->SendScintilla(Sci::SCI_GETGAPPOSITION);
    if (gap > start && gap < end) {
        const long before = PlainBytes(start, gap);
        return before < gap - start ? before : before + PlainBytes(gap, end);
    }
    // The pointer comes back as the message's number result.
    const auto* bytes = reinterpret_cast<const unsigned char*>(editor_->SendScintilla(
        Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return long(PlainRun(bytes, std::size_t(end - start)));
}

long TSqlExtraStylesPainter::StyledEnd(long viewStart, long viewEnd)
{
    using Sci = QsciScintillaBase;
    long styled = editor_->SendScintilla(Sci::SCI_GETENDSTYLED);
    if (skipped_.second == 0)
        return styled;
    const bool seen = viewStart < skipped_.second && viewEnd > skipped_.first;
    const bool changedIn = styled > skipped_.first && styled < skipped_.second;
    if (seen || changedIn) {
        styled = std::min(styled, skipped_.first);
        editor_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(styled), 0L);
    }
    // A change before the text skipped has the lexer colour it on from there.
    if (seen || styled < skipped_.second)
        skipped_ = {};
    return styled;
}

long TSqlExtraStylesPainter::SkipTo(long styled, long firstLine)
{
    using Sci = QsciScintillaBase;
    const long viewStart = editor_->SendScintilla(Sci::SCI_POSITIONFROMLINE, firstLine);
    const long target = std::max(styled, viewStart - SkipBack);
    const long from = AfterStatementEnd(std::max(styled, target - SkipBack), target);
    if (from <= styled)
        return 0;
    skipped_ = {skipped_.second == 0 ? styled : std::min(skipped_.first, styled), from};
    return from;
}

long TSqlExtraStylesPainter::AfterStatementEnd(long start, long end)
{
    using Sci = QsciScintillaBase;
    if (end <= start)
        return 0;
    // The pointer comes back as the message's number result.
    const std::string_view text(
        reinterpret_cast<const char*>(editor_->SendScintilla(
            Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start)),
        static_cast<std::size_t>(end - start));
    for (std::size_t lineEnd = text.size(); lineEnd-- > 0;) {
        if (text[lineEnd] != '\n')
            continue;
        std::size_t after = lineEnd;
        while (after > 0 &&
               (text[after - 1] == ' ' || text[after - 1] == '\t' || text[after - 1] == '\r'))
            --after;
        if (after == 0 || text[after - 1] != ';')
            continue;
        // The lexer starts after it as at the start of the text, and its folding, which looks
        // back for the end of a statement, looks no further than this one.
        editor_->SendScintilla(Sci::SCI_STARTSTYLING,
                               static_cast<unsigned long>(start + long(after) - 1), 0L);
        editor_->SendScintilla(Sci::SCI_SETSTYLING, 1L, long(QsciLexerSQL::Operator));
        editor_->SendScintilla(Sci::SCI_SETSTYLING, long(lineEnd - after + 1),
                               long(QsciLexerSQL::Default));
        return start + long(lineEnd) + 1;
    }
    return 0;
}

void TSqlExtraStylesPainter::ColourChange(TChange change, long end)
{
    using Sci = QsciScintillaBase;
    const long styled = editor_->SendScintilla(Sci::SCI_GETENDSTYLED);
    // Where folding is on, the lexer's colouring also folds, and a change may alter the folds to
    // the text's end; text skipped by the colouring has no styles to keep.
    const auto folding = reinterpret_cast<uintptr_t>("fold");
    if (styled > change.End || change.Kept <= change.End || skipped_.second != 0 ||
        editor_->SendScintilla(Sci::SCI_GETPROPERTYINT, folding, 0L) != 0)
        return;
    const long from = LexStart(styled);
    // The styles kept are read before the lexer reaches them; it colours ever further, each
    // time from where it started, until its styles meet them or it reaches the view's end.
    std::string kept;
    for (long reach = ChangeReach;; reach *= 8) {
        const long stop = std::min({change.End + reach, change.Kept, std::max(end, change.End)});
        const long keptSoFar = change.End + long(kept.size());
        kept += StyledText(keptSoFar, stop).second;
        Colourise(from, stop);
        const auto [text, lexed] = StyledText(change.End, stop);
        if (TSqlExtraStyles::LexerMeets(text, lexed, kept) != std::string::npos) {
            // What follows is styled as it was: the styling ends where it ended before.
            editor_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(change.Kept),
                                   0L);
            return;
        }
        if (stop < change.End + reach)
            return;
    }
}

long TSqlExtraStylesPainter::LexStart(long styled)
{
    using Sci = QsciScintillaBase;
    const long lineStart = editor_->SendScintilla(
        Sci::SCI_POSITIONFROMLINE, editor_->SendScintilla(Sci::SCI_LINEFROMPOSITION, styled));
    const long from = std::max(lineStart, styled - LexLookBack);
    if (from >= styled)
        return lineStart;
    const auto [text, styles] = StyledText(from, styled);
    const std::size_t restart = TSqlExtraStyles::LexerRestart(text, styles);
    if (restart == std::string::npos)
        return lineStart;
    const long at = from + long(restart);
    // The lexer takes up its work in the style of the character before: a blank's own, not the
    // one it was restyled to.
    const auto style = std::uint8_t(styles[restart - 1]);
    editor_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(at - 1), 0L);
    editor_->SendScintilla(Sci::SCI_SETSTYLING, 1L,
                           style == TSqlExtraStyles::Space ? long(QsciLexerSQL::Default)
                                                           : long(style));
    return at;
}

std::pair<std::string, std::string> TSqlExtraStylesPainter::StyledText(long start, long end) const
{
    using Sci = QsciScintillaBase;
    const auto length = static_cast<std::size_t>(end - start);
    // Each character followed by its style.
    std::string styled(2 * length + 2, '\0');
    editor_->SendScintilla(Sci::SCI_GETSTYLEDTEXT, start, end, styled.data());
    std::pair<std::string, std::string> split{std::string(length, '\0'), std::string(length, '\0')};
    for (std::size_t i = 0; i < length; ++i) {
        split.first[i] = styled[2 * i];
        split.second[i] = styled[2 * i + 1];
    }
    return split;
}

long TSqlExtraStylesPainter::RestyleRange(long start, long end)
{
    const long length = end - start;
    if (length <= 0)
        return -1;
    auto [text, styles] = StyledText(start, end);
    const bool changed = TSqlExtraStyles::Restyle(text, styles);
    const auto extra = std::find_if(styles.begin(), styles.end(), [](char style) {
        return style == char(TSqlExtraStyles::Variable) || style == char(TSqlExtraStyles::Space);
    });
    const long restyled = extra == styles.end() ? -1 : start + long(extra - styles.begin());
    if (changed)
        SetStyles(start, styles);
    return restyled;
}

void TSqlExtraStylesPainter::Colourise(long start, long end)
{
    using Sci = QsciScintillaBase;
    editor_->SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(start), end);
    auto [text, styles] = StyledText(start, end);
    if (TSqlExtraStyles::SplitLongRuns(text, styles))
        SetStyles(start, styles);
}

void TSqlExtraStylesPainter::SetStyles(long start, const std::string& styles)
{
    using Sci = QsciScintillaBase;
    // Restyling moves the end of the lexer's styling; it goes back where it was, or the lexer
    // would style the text again at the paint and take the new styles away.
    const long lexed = editor_->SendScintilla(Sci::SCI_GETENDSTYLED);
    editor_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    editor_->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<uintptr_t>(styles.size()),
                           static_cast<const char*>(styles.data()));
    editor_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(lexed), 0L);
}
