#include "editor/TTableReference.h"

#include <vector>

#include "core/text/TextRoutines.h"

namespace
{

char ClosingQuote(char open)
{
    switch (open) {
    case '"':
        return '"';
    case '`':
        return '`';
    case '[':
        return ']';
    default:
        return 0;
    }
}

// Reads one quoted part from pos (on its opening quote) to after its closing quote.
std::optional<TTableReference::TPart> QuotedPart(std::string_view text, std::size_t& pos)
{
    const char close = ClosingQuote(text[pos]);
    AnsiString stored;
    for (++pos; pos < text.size(); ++pos) {
        if (text[pos] != close) {
            stored += text[pos];
            continue;
        }
        if (pos + 1 < text.size() && text[pos + 1] == close) {
            stored += close;
            ++pos;
            continue;
        }
        ++pos;
        return TTableReference::TPart{stored, true};
    }
    return std::nullopt;
}

std::optional<TTableReference::TPart> PlainPart(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] != '.' && !ClosingQuote(text[pos]))
        ++pos;
    if (pos == start)
        return std::nullopt;
    return TTableReference::TPart{AnsiString(text.substr(start, pos - start)), false};
}

} // namespace

AnsiString TTableReference::TPart::Key() const
{
    return Quoted ? Text : UpperCase(Text);
}

std::optional<TTableReference> TTableReference::Parse(std::string_view written)
{
    std::vector<TPart> parts;
    std::size_t pos = 0;
    while (true) {
        const std::optional<TPart> part = pos < written.size() && ClosingQuote(written[pos])
                                              ? QuotedPart(written, pos)
                                              : PlainPart(written, pos);
        if (!part)
            return std::nullopt;
        parts.push_back(*part);
        if (pos == written.size())
            break;
        if (written[pos] != '.')
            return std::nullopt;
        ++pos;
    }
    TTableReference reference;
    reference.Name = parts.back();
    if (parts.size() > 1)
        reference.Owner = parts[parts.size() - 2];
    return reference;
}
