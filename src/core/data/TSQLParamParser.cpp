#include "core/data/TSQLParamParser.h"

#include <algorithm>

#include "core/data/TFields.h"

namespace
{

bool IsNameChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

bool IsIdentifierStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || u >= 0x80;
}

// Position just past a quoted literal opened at pos (a doubled quote stays inside).
std::size_t SkipQuoted(const AnsiString& sql, std::size_t pos)
{
    const char quote = sql[pos];
    for (++pos; pos < sql.size(); ++pos) {
        if (sql[pos] != quote)
            continue;
        if (pos + 1 < sql.size() && sql[pos + 1] == quote)
            ++pos;
        else
            return pos + 1;
    }
    return sql.size();
}

std::size_t SkipUntil(const AnsiString& sql, std::size_t from, const AnsiString& end)
{
    const std::size_t found = sql.find(end, from);
    return found == AnsiString::npos ? sql.size() : found + end.size();
}

// The tag "$...$" of a dollar-quoted body starting at pos, or "" when there is none.
AnsiString DollarTag(const AnsiString& sql, std::size_t pos)
{
    if (pos > 0 && IsNameChar(sql[pos - 1]))
        return {};
    std::size_t end = pos + 1;
    if (end < sql.size() && sql[end] != '$' && !IsIdentifierStart(sql[end]))
        return {};
    while (end < sql.size() && sql[end] != '$' && IsNameChar(sql[end]))
        ++end;
    if (end >= sql.size() || sql[end] != '$')
        return {};
    return sql.substr(pos, end - pos + 1);
}

// Position just past whatever is no parameter text at pos (literal, comment, body), or
// pos itself when plain text starts there.
std::size_t SkipNonCode(const AnsiString& sql, std::size_t pos)
{
    const char c = sql[pos];
    if (c == '\'' || c == '"' || c == '`')
        return SkipQuoted(sql, pos);
    if (sql.compare(pos, 2, "--") == 0)
        return SkipUntil(sql, pos, "\n");
    if (sql.compare(pos, 2, "/*") == 0)
        return SkipUntil(sql, pos + 2, "*/");
    if (c == '$') {
        const AnsiString tag = DollarTag(sql, pos);
        if (!tag.empty())
            return SkipUntil(sql, pos + tag.size(), tag);
    }
    return pos;
}

} // namespace

std::vector<TParamMark> TSQLParamParser::Find(const AnsiString& sql)
{
    std::vector<TParamMark> marks;
    std::size_t pos = 0;
    while (pos < sql.size()) {
        if (const std::size_t next = SkipNonCode(sql, pos); next != pos) {
            pos = next;
            continue;
        }
        if (sql[pos] != ':') {
            ++pos;
            continue;
        }
        if (pos + 1 < sql.size() && (sql[pos + 1] == ':' || sql[pos + 1] == '=')) {
            pos += 2;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < sql.size() && IsNameChar(sql[end]))
            ++end;
        if (end > pos + 1)
            marks.push_back({sql.substr(pos + 1, end - pos - 1), pos, end - pos});
        pos = std::max(end, pos + 1);
    }
    return marks;
}

std::vector<AnsiString> TSQLParamParser::Names(const AnsiString& sql)
{
    std::vector<AnsiString> names;
    for (const TParamMark& mark : Find(sql)) {
        const bool known = std::any_of(names.begin(), names.end(), [&](const AnsiString& name) {
            return SameFieldName(name, mark.Name);
        });
        if (!known)
            names.push_back(mark.Name);
    }
    return names;
}

TBoundSQL TSQLParamParser::Bind(const AnsiString& sql, const TParams& params,
                                const TClientConnection& driver)
{
    TBoundSQL bound;
    std::size_t copied = 0;
    for (const TParamMark& mark : Find(sql)) {
        const TParam& param = params.ParamByName(mark.Name);
        bound.Sql.append(sql, copied, mark.Start - copied);
        bound.Values.push_back(param.Value());
        bound.Sql += driver.Placeholder(int(bound.Values.size()));
        copied = mark.Start + mark.Length;
    }
    bound.Sql.append(sql, copied);
    return bound;
}
