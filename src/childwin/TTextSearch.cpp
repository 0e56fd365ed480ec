/*
 * Compiles the search text once into a QRegularExpression and serves forward and backward finds,
 * single replacements and whole-range replacement from it. Plain text is escaped before the
 * whole-word wrapper and the case flag are applied, so every path uses the same expression. Every
 * method keeps matches inside the scope by cutting the subject text at scopeEnd, while text before
 * scopeBegin stays visible to the look-behind.
 */
#include "childwin/TTextSearch.h"

#include "core/Exception.h"

TTextSearch::TTextSearch(const QString& pattern, const TOptions& options)
    : regular_(options.RegularExpression)
{
    QString source = options.RegularExpression ? pattern : QRegularExpression::escape(pattern);
    if (options.WholeWord)
        source = "(?<![\\w])(?:" + source + ")(?![\\w])";
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.MatchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    expression_.setPattern(source);
    expression_.setPatternOptions(flags);
    if (!expression_.isValid())
        throw Exception(("Invalid regular expression: " + expression_.errorString()).toStdString());
}

TTextSearch::TMatch TTextSearch::MatchOf(const QRegularExpressionMatch& found)
{
    // capturedTexts() holds the whole match at index 0 and group n at index n, which is how \0 to
    // \9 in Replacement index it.
    return {int(found.capturedStart()), int(found.capturedLength()), found.capturedTexts()};
}

std::optional<TTextSearch::TMatch> TTextSearch::Find(const QString& text, int from, int scopeBegin,
                                                     int scopeEnd, bool backwards) const
{
    // Because the subject ends at scopeEnd, no match can reach past it; the text before scopeBegin
    // is still there for the whole-word look-behind.
    const QString scope = text.left(scopeEnd);
    if (!backwards) {
        const QRegularExpressionMatch found = expression_.match(scope, std::max(from, scopeBegin));
        if (found.hasMatch())
            return MatchOf(found);
        return std::nullopt;
    }
    std::optional<TMatch> last;
    QRegularExpressionMatchIterator matches = expression_.globalMatch(scope.left(from), scopeBegin);
    while (matches.hasNext())
        last = MatchOf(matches.next());
    return last;
}

QString TTextSearch::Replacement(const TMatch& match, const QString& replaceText) const
{
    if (!regular_)
        return replaceText;
    QString out;
    for (int i = 0; i < replaceText.size(); ++i) {
        const QChar c = replaceText[i];
        // Only one digit is read, so \12 is group 1 followed by "2". A group past the captures
        // adds nothing, and any other backslash is copied as is. Example: captures ["ab12", "12"]
        // and replacement x\1y give x12y.
        if (c == '\\' && i + 1 < replaceText.size() && replaceText[i + 1].isDigit()) {
            const int group = replaceText[++i].digitValue();
            if (group < match.Captures.size())
                out += match.Captures[group];
            continue;
        }
        out += c;
    }
    return out;
}

QString TTextSearch::ReplaceAll(const QString& text, int scopeBegin, int scopeEnd,
                                const QString& replaceText, int& count) const
{
    count = 0;
    // Example: text a-a-a, pattern a, replacement b, scope [0,3). Matches at 0 and 2 give b-b,
    // then the tail -a from 3 is appended, giving b-b-a with count 2.
    QString out = text.left(scopeBegin);
    const QString scope = text.left(scopeEnd);
    int copied = scopeBegin;
    int from = scopeBegin;
    while (from <= scopeEnd) {
        const QRegularExpressionMatch found = expression_.match(scope, from);
        if (!found.hasMatch())
            break;
        const TMatch match = MatchOf(found);
        out += text.mid(copied, match.Start - copied) + Replacement(match, replaceText);
        copied = match.Start + match.Length;
        ++count;
        from = copied + (match.Length == 0 ? 1 : 0);
    }
    return out + text.mid(copied);
}
