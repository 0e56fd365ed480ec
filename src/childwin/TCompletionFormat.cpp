/*
 * Reads the display text of a completion item into a picture number and columns of coloured text
 * runs. Parse scans the text once. Plain text up to the next backslash becomes a run carrying the
 * current colour. A backslash starts a code: its letters name it, and an optional brace argument
 * follows. ColorValue turns colour arguments into values, and ColumnText joins one column's runs
 * back into plain text.
 */
#include "childwin/TCompletionFormat.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace
{

// Reads "{...}" at pos; returns the inside and moves pos past the closing brace.
AnsiString BraceArgument(const AnsiString& text, size_t& pos)
{
    // With no brace, the argument is empty and pos stays put, so a code written without braces
    // still takes effect.
    if (pos >= text.size() || text[pos] != '{')
        return {};
    const size_t close = text.find('}', pos);
    // An unclosed brace swallows the rest of the text.
    if (close == AnsiString::npos) {
        pos = text.size();
        return {};
    }
    AnsiString argument = text.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    return argument;
}

AnsiString CodeName(const AnsiString& text, size_t& pos)
{
    const size_t start = pos;
    // Only letters form a code name, so a backslash followed by anything else gives an empty name.
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])))
        ++pos;
    return text.substr(start, pos - start);
}

int ImageNumber(const AnsiString& argument)
{
    // Fewer than six digits keeps std::stoi from overflowing. Anything else, such as a sign or a
    // letter, gives -1, a picture that is never drawn.
    const bool digits = !argument.empty() && argument.size() < 6 &&
                        std::all_of(argument.begin(), argument.end(),
                                    [](unsigned char c) { return std::isdigit(c); });
    return digits ? std::stoi(argument) : -1;
}

} // namespace

std::optional<std::uint32_t> TCompletionFormat::ColorValue(const AnsiString& name)
{
    // Values keep red in the low byte: clRed is 0x0000FF.
    static const std::map<AnsiString, std::uint32_t> named = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080},  {"clGreen", 0x008000},
        {"clOlive", 0x008080}, {"clNavy", 0x800000},    {"clPurple", 0x800080},
        {"clTeal", 0x808000},  {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},   {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF}};
    if (const auto found = named.find(name); found != named.end())
        return found->second;
    try {
        size_t used = 0;
        const bool hex = name.starts_with("$");
        const unsigned long value = std::stoul(hex ? name.substr(1) : name, &used, hex ? 16 : 10);
        // Trailing characters reject the value: "$FF00zz" uses 4 of its 6 digit characters. Values
        // that are not numbers, or that are out of range, throw and also give none. The mask keeps
        // 24 bits, so "$01FF0000" gives 0xFF0000.
        if (used == name.size() - (hex ? 1 : 0))
            return std::uint32_t(value & 0xFFFFFF);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

TCompletionFormat TCompletionFormat::Parse(const AnsiString& itemText)
{
    TCompletionFormat format;
    // At least one column always exists, so Columns.back() is valid before any code is read.
    format.Columns.emplace_back();
    std::optional<std::uint32_t> color;
    size_t pos = 0;
    while (pos < itemText.size()) {
        if (itemText[pos] != '\\') {
            // When no backslash follows, npos is clamped to the text's size and the rest becomes
            // one run.
            const size_t next = std::min(itemText.find('\\', pos), itemText.size());
            format.Columns.back().push_back({itemText.substr(pos, next - pos), color});
            pos = next;
            continue;
        }
        ++pos;
        const AnsiString code = CodeName(itemText, pos);
        const AnsiString argument = BraceArgument(itemText, pos);
        if (code == "image") {
            format.Image = ImageNumber(argument);
        } else if (code == "column") {
            format.Columns.emplace_back();
            // Each column starts in the list's own text colour.
            color.reset();
        } else if (code == "color") {
            color = ColorValue(argument);
        } else if (code.empty()) {
            format.Columns.back().push_back({"\\", color});
        }
    }
    return format;
}

AnsiString TCompletionFormat::ColumnText(int column) const
{
    AnsiString text;
    // A column outside the list gives empty text.
    if (column >= 0 && column < int(Columns.size()))
        for (const TRun& run : Columns[column])
            text += run.Text;
    return text;
}
