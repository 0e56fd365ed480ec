#include "core/text/TextRoutines.h"

#include <algorithm>
#include <array>
#include <boost/tokenizer.hpp>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <QUuid>

#include "core/Exception.h"

AnsiString ObjectKindName(int kind)
{
    static const std::array<const char*, 11> words = {
        "function",   "procedure", "package",       "package body", "trigger", "java source",
        "java class", "java data", "java resource", "type",         ""};
    return kind >= 0 && kind < int(words.size()) ? words[kind] : "";
}

AnsiString TableKindName(int kind)
{
    static const std::array<const char*, 3> words = {"table", "view", "sequence"};
    return kind >= 0 && kind < int(words.size()) ? words[kind] : "";
}

AnsiString LoadFileText(const AnsiString& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw Exception("Cannot open file " + path);
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad())
        throw Exception("Stream read error");
    return content.str();
}

AnsiString ReplaceChar(AnsiString text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

AnsiString CollapseSpaces(const AnsiString& text)
{
    auto isBlankOrControl = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    auto first = std::find_if_not(text.begin(), text.end(), isBlankOrControl);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isBlankOrControl).base();
    AnsiString result;
    for (auto it = first; it < last; ++it) {
        if (*it == ' ' && !result.empty() && result.back() == ' ')
            continue;
        result += *it;
    }
    return result;
}

namespace
{

// Length of the line break at the start (front) or end of text: 2 for CR LF, 1 for LF.
size_t LineBreakAt(const AnsiString& text, bool front)
{
    if (front) {
        if (text.starts_with("\r\n"))
            return 2;
        return text.starts_with('\n') ? 1 : 0;
    }
    if (text.size() >= 2 && text.ends_with("\r\n"))
        return 2;
    return text.size() >= 2 && text.ends_with('\n') ? 1 : 0;
}

} // namespace

AnsiString TrimLineBreaks(AnsiString text)
{
    while (size_t n = LineBreakAt(text, true))
        text.erase(0, n);
    while (size_t n = LineBreakAt(text, false))
        text.erase(text.size() - n);
    return text;
}

bool IsDelimiter(char c)
{
    static const AnsiString delimiters = "\t\r\n \"!'(),./:;<>?[\\]{}\xBB";
    return c != '\0' && delimiters.find(c) != AnsiString::npos;
}

AnsiString ReplaceAll(AnsiString text, const AnsiString& from, const AnsiString& to)
{
    for (size_t at = text.find(from); at != AnsiString::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool Contains(const AnsiString& text, const AnsiString& part)
{
    return text.find(part) != AnsiString::npos;
}

AnsiString UpperCase(AnsiString text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

AnsiString LowerCase(AnsiString text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool IsProgramUnitDDL(const AnsiString& text)
{
    // Only the first four words count: a script of megabytes is not split whole.
    const boost::char_separator<char> separator(" \n\t\f\r\b");
    const boost::tokenizer<boost::char_separator<char>> tokens(text, separator);
    std::vector<AnsiString> words;
    for (auto token = tokens.begin(); token != tokens.end() && words.size() < 4; ++token)
        words.push_back(LowerCase(*token));

    if (words.empty() || words[0] != "create")
        return false;
    size_t tested = 1;
    if (words.size() > 2 && words[1] == "or" && words[2] == "replace")
        tested = 3;
    if (tested >= words.size())
        return false;
    const AnsiString& word = words[tested];
    return word == "function" || word == "procedure" || word == "trigger" || word == "package";
}

bool StartsAnonymousBlock(const AnsiString& text)
{
    size_t start = text.find_first_not_of(" \n\t\f\r\b");
    if (start == AnsiString::npos)
        return false;
    if (text.compare(start, 2, "<<") == 0)
        return true;
    size_t end = start;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
        ++end;
    const AnsiString word = LowerCase(text.substr(start, end - start));
    return word == "begin" || word == "declare";
}

AnsiString QuoteSQLString(const AnsiString& text)
{
    AnsiString result;
    for (char c : text) {
        if (c == '\'')
            result += "''";
        else if (c == ':')
            result += "'||chr(58)||'";
        else
            result += c;
    }
    return result;
}

namespace
{

// Bytes 1..255 rotate by an offset that depends on the position; 0 never appears.
unsigned char Rotate(unsigned char c, size_t position, int direction)
{
    if (c == 0)
        return 0;
    const int offset = int((position * 7 + 13) % 255);
    return static_cast<unsigned char>((c - 1 + direction * offset + 255) % 255 + 1);
}

AnsiString RotateAll(const AnsiString& text, int direction)
{
    AnsiString result = text;
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = char(Rotate(static_cast<unsigned char>(result[i]), i, direction));
    return result;
}

} // namespace

AnsiString ScrambleText(const AnsiString& text)
{
    return RotateAll(text, +1);
}

AnsiString UnscrambleText(const AnsiString& text)
{
    return RotateAll(text, -1);
}

bool IsBDEAvailable()
{
    return false;
}

AnsiString NewGUIDText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString();
}
