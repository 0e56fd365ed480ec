#include "childwin/TSqlExtraStylesPainter.h"

#include <algorithm>
#include <string>

#include <QEvent>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include "childwin/SqlLexer.h"
#include "childwin/TSqlExtraStyles.h"

namespace
{

// Lines longer than this are looked at only where the view shows them.
constexpr long LongLine = 4096;
// How far around the shown part of a long line: a variable cut by the view's edge still reads
// whole.
constexpr long AroundShown = 256;
// How far before the first change a long line's lexing looks for a place to start again.
constexpr long LexLookBack = 4096;
// How much text a paint colours at most before the view: more took the window too long.
constexpr long FarAhead = 2 * 1024 * 1024;
// How far before a view far beyond the coloured text its colouring starts: a comment or string
// opened further back, and still open in view, is not seen as one until that text is in view.
constexpr long SkipBack = 64 * 1024;

} // namespace

TSqlExtraStylesPainter::TSqlExtraStylesPainter(QsciScintilla* editor)
    : QObject(editor), editor_(editor)
{
    setObjectName("SqlExtraStylesPainter");
    editor->viewport()->installEventFilter(this);
}

void TSqlExtraStylesPainter::Attach(QsciScintilla* editor)
{
    if (editor && !editor->findChild<TSqlExtraStylesPainter*>({}, Qt::FindDirectChildrenOnly))
        new TSqlExtraStylesPainter(editor);
}

bool TSqlExtraStylesPainter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && qobject_cast<SqlLexer*>(editor_->lexer()))
        RestyleVisibleText();
    return QObject::eventFilter(watched, event);
}

void TSqlExtraStylesPainter::RestyleVisibleText()
{
    using Sci = QsciScintillaBase;
    const long lines = editor_->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long top = editor_->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long first = editor_->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, top);
    const long last = std::min(
        lines - 1, editor_->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE,
                                          top + editor_->SendScintilla(Sci::SCI_LINESONSCREEN)));
    // The lexer first, from the start of the line where its styling stopped: it takes up its
    // work from the style of the line end before.
    const long end = editor_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, last);
    const long styled = StyledEnd(editor_->SendScintilla(Sci::SCI_POSITIONFROMLINE, first), end);
    if (styled < end) {
        long from = LexStart(styled);
        // A view far beyond the coloured text (the end of a large file just opened) is coloured
        // from a little before it on: colouring all the text before it, a part at a time in
        // idle time, kept the processor busy for minutes and held up every key meanwhile.
        if (end - from > FarAhead)
            from = std::max(from, SkipTo(styled, first));
        editor_->SendScintilla(Sci::SCI_COLOURISE, static_cast<unsigned long>(from), end);
    }
    for (long line = first; line <= last; ++line) {
        const auto [start, stop] = ShownPart(line);
        RestyleRange(start, stop);
    }
}

std::pair<long, long> TSqlExtraStylesPainter::ShownPart(long line) const
{
    using Sci = QsciScintillaBase;
    const long start = editor_->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long end = editor_->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    if (end - start <= LongLine || editor_->wrapMode() != QsciScintilla::WrapNone)
        return {start, end};
    // Counted from the columns in view, not asked of the editor, which would lay the whole
    // line out for it once more: a column shows at most one character of up to four bytes, and
    // a tab takes up to a tab's width of columns.
    const long column =
        std::max(1L, editor_->SendScintilla(Sci::SCI_TEXTWIDTH,
                                            static_cast<uintptr_t>(Sci::STYLE_DEFAULT), "0"));
    const long tab = std::max(1L, editor_->SendScintilla(Sci::SCI_GETTABWIDTH));
    const long first = editor_->SendScintilla(Sci::SCI_GETXOFFSET) / column;
    const long last = first + editor_->viewport()->width() / column + 1;
    return {std::max(start, start + first / tab - AroundShown),
            std::min(end, start + last * 4 + AroundShown)};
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
    const long from = editor_->SendScintilla(
        Sci::SCI_POSITIONFROMLINE,
        editor_->SendScintilla(Sci::SCI_LINEFROMPOSITION, std::max(styled, viewStart - SkipBack)));
    if (from <= styled)
        return 0;
    skipped_ = {skipped_.second == 0 ? styled : std::min(skipped_.first, styled), from};
    // The lexer starts as at the start of the text, whatever style the line end before holds.
    editor_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(from - 1), 0L);
    editor_->SendScintilla(Sci::SCI_SETSTYLING, 1L, long(QsciLexerSQL::Default));
    return from;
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
    // The lexer takes up its work in the style of the character before: the blank's own, not
    // the one it was restyled to.
    editor_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(at - 1), 0L);
    editor_->SendScintilla(Sci::SCI_SETSTYLING, 1L, long(QsciLexerSQL::Default));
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

void TSqlExtraStylesPainter::RestyleRange(long start, long end)
{
    using Sci = QsciScintillaBase;
    const long length = end - start;
    if (length <= 0)
        return;
    auto [text, styles] = StyledText(start, end);
    if (!TSqlExtraStyles::Restyle(text, styles))
        return;
    // Restyling moves the end of the lexer's styling; it goes back where it was, or the lexer
    // would style the line again at the paint and take the new styles away.
    const long lexed = editor_->SendScintilla(Sci::SCI_GETENDSTYLED);
    editor_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    editor_->SendScintilla(Sci::SCI_SETSTYLINGEX, static_cast<uintptr_t>(length),
                           static_cast<const char*>(styles.data()));
    editor_->SendScintilla(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(lexed), 0L);
}
