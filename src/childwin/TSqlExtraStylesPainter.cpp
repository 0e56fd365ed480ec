#include "childwin/TSqlExtraStylesPainter.h"

#include <algorithm>
#include <string>

#include <QEvent>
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
// How much text a paint colours at most before the view: more took the window too long.
constexpr long FarAhead = 2 * 1024 * 1024;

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
    const long styled = editor_->SendScintilla(Sci::SCI_GETENDSTYLED);
    if (styled < end) {
        const long from = editor_->SendScintilla(
            Sci::SCI_POSITIONFROMLINE, editor_->SendScintilla(Sci::SCI_LINEFROMPOSITION, styled));
        // A view far beyond the coloured text (the end of a large file just opened) is painted
        // plain: the editor colours up to it a part at a time in idle time, painting it again.
        if (end - from > FarAhead)
            return;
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

void TSqlExtraStylesPainter::RestyleRange(long start, long end)
{
    using Sci = QsciScintillaBase;
    const long length = end - start;
    if (length <= 0)
        return;
    // Each character followed by its style.
    std::string styled(static_cast<std::size_t>(2 * length + 2), '\0');
    editor_->SendScintilla(Sci::SCI_GETSTYLEDTEXT, start, end, styled.data());
    std::string text(static_cast<std::size_t>(length), '\0');
    std::string styles(static_cast<std::size_t>(length), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = styled[2 * i];
        styles[i] = styled[2 * i + 1];
    }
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
