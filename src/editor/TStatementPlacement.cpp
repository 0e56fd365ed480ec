#include "editor/TStatementPlacement.h"

namespace
{

bool IsBlank(const QStringList& lines, int line)
{
    return line < 0 || line >= lines.size() || lines[line].trimmed().isEmpty();
}

} // namespace

TStatementPlacement::TEdit TStatementPlacement::Place(const QStringList& lines, int caretLine,
                                                      int blockEnd, const QString& statement)
{
    if (IsBlank(lines, caretLine)) {
        // The blank line takes the statement, parted from the lines around it.
        const bool textAbove = !IsBlank(lines, caretLine - 1);
        const QString above = textAbove ? "\n" : "";
        const QString below = IsBlank(lines, caretLine + 1) ? "" : "\n";
        const int length = caretLine < lines.size() ? int(lines[caretLine].size()) : 0;
        return {caretLine, 0, length, above + statement + below, caretLine + (textAbove ? 1 : 0)};
    }
    // After the statement the caret is in, never inside or against it.
    const int last = std::clamp(blockEnd, caretLine, int(lines.size()) - 1);
    const int end = int(lines[last].size());
    const QString below = IsBlank(lines, last + 1) ? "" : "\n";
    return {last, end, end, "\n\n" + statement + below, last + 2};
}
