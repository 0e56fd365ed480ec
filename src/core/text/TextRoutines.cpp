/*
 * Small text helpers: kind names indexed by enum value, whole-file loading, and ASCII-only edits
 * of byte strings. Checks of how an SQL text begins read it through TSQLTokenizer, skipping blanks
 * and comments. Another group maps between character positions and byte offsets of UTF-8 text and
 * converts between Latin-1 and UTF-8 a character at a time. The functions keep no state between
 * calls.
 */
#include "core/text/TextRoutines.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/mman.h>
#include <vector>

#include <QUuid>

#include "core/Exception.h"
#include "core/text/TSQLTokenizer.h"

AnsiString ObjectKindName(int kind)
{
    // Indexed by ObjectKind. The last, empty word belongs to okNone, and any index outside the
    // array also gives the empty word.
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
    // Only a hard stream error counts as failure; an empty file copies nothing and comes back as
    // an empty text.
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
    // Every byte up to 0x20 (tab, CR, LF) is trimmed from the ends, but inside the text only runs
    // of the space character fold, so a tab between words stays. An all-blank text leaves first
    // past last and gives an empty result.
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
    // The start is trimmed first, so a text of just "\n" is emptied here even though the end check
    // needs at least two bytes.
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
    // The search resumes after the inserted text: ReplaceAll("aa", "a", "aa") gives "aaaa" and
    // stops.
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

namespace
{

// The lower-cased words a check reads from the front of a text; signs end the list.
std::vector<AnsiString> LeadingWords(const AnsiString& text, TSQLSyntax syntax, std::size_t count)
{
    std::vector<AnsiString> words;
    TSQLTokenizer tokenizer(text, syntax);
    // Stops after count words or at the first token that is not a word, such as "(" or ";", so the
    // list may be shorter than count.
    for (TSQLToken token; words.size() < count && tokenizer.Next(token);) {
        if (token.IsBlankOrComment())
            continue;
        if (token.Kind != TSQLToken::Word)
            break;
        words.push_back(LowerCase(AnsiString(token.Text)));
    }
    return words;
}

bool IsProgramUnitKind(const AnsiString& word)
{
    return word == "function" || word == "procedure" || word == "trigger" || word == "package";
}

} // namespace

bool IsProgramUnitDDL(const AnsiString& text, TSQLSyntax syntax)
{
    return BeginsProgramUnit(LeadingWords(text, syntax, 4), syntax);
}

bool BeginsProgramUnit(const std::vector<AnsiString>& words, TSQLSyntax syntax)
{
    if (words.size() < 2)
        return false;
    if (syntax == TSQLSyntax::Firebird && words[0] == "execute" && words[1] == "block")
        return true;
    if (words[0] == "recreate")
        return IsProgramUnitKind(words[1]);
    if (words[0] != "create")
        return false;
    // "create or replace package body" checks words[3], "package". A list of only "create", "or",
    // "replace" has too few words, so it checks "or" and is false.
    const bool orReplace =
        words.size() > 3 && words[1] == "or" && (words[2] == "replace" || words[2] == "alter");
    return IsProgramUnitKind(words[orReplace ? 3 : 1]);
}

bool StartsAnonymousBlock(const AnsiString& text, TSQLSyntax syntax)
{
    TSQLTokenizer tokenizer(text, syntax);
    TSQLToken token;
    while (tokenizer.Next(token) && token.IsBlankOrComment()) {
    }
    // A label opens with two "<" symbols in a row, as in "<<main>> begin".
    if (token.IsSymbol('<'))
        return tokenizer.Next(token) && token.IsSymbol('<');
    return token.IsWord("begin") || token.IsWord("declare");
}

AnsiString QuoteSQLString(const AnsiString& text)
{
    AnsiString result;
    // "it's 1:2" becomes "it''s 1'||chr(58)||'2".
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

bool ContinuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

void LineColumnAt(std::string_view text, std::size_t position, int& line, int& column)
{
    line = 1;
    column = 1;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (ContinuesCharacter(text[at]))
            continue;
        if (++characters == position)
            return;
        const bool loneCR = text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n');
        if (text[at] == '\n' || loneCR) {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

std::size_t CharacterPositionAt(std::string_view text, std::size_t offset)
{
    const std::string_view before = text.substr(0, offset);
    // One plus the lead bytes before the offset: in "éx", offset 2 (the "x") counts one lead byte
    // and gives 2.
    return 1 + std::size_t(std::count_if(before.begin(), before.end(),
                                         [](char byte) { return !ContinuesCharacter(byte); }));
}

void ReserveForWriting(AnsiString& text, std::size_t bytes)
{
    text.reserve(bytes);
    // Only whole 2 MB pages inside the reserved block are advised: the start is rounded up and the
    // end down to a 2 MB boundary, and requests under 4 MB are left alone. A block from 3 MB to 9
    // MB advises 4 MB to 8 MB.
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    if (bytes < 2 * hugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (start + text.capacity()) & ~(hugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

namespace
{

// Bytes 1..255 rotate by an offset that depends on the position; 0 never appears.
unsigned char Rotate(unsigned char c, size_t position, int direction)
{
    if (c == 0)
        return 0;
    // The offset, 0 to 254, is added modulo 255 to the byte minus 1, so results stay within 1 to
    // 255 and direction -1 undoes +1. At position 0 the offset is 13, and byte 65 becomes 78.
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

AnsiString Latin1ToUtf8(std::string_view latin1)
{
    AnsiString utf8;
    utf8.reserve(latin1.size() + latin1.size() / 8);
    for (const char byte : latin1) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            utf8.push_back(byte);
        } else {
            // A byte from 0x80 to 0xFF takes two UTF-8 bytes: 0xE9 becomes C3 A9. The reserve
            // above allows for one such byte in eight.
            utf8.push_back(static_cast<char>(0xC0 | code >> 6));
            utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return utf8;
}

std::optional<AnsiString> Utf8ToLatin1(std::string_view utf8)
{
    AnsiString latin1;
    latin1.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto code = static_cast<unsigned char>(utf8[i]);
        if (code < 0x80) {
            latin1.push_back(utf8[i]);
            continue;
        }
        // U+0080..U+00FF are the two-byte sequences led by 0xC2 and 0xC3.
        if ((code != 0xC2 && code != 0xC3) || i + 1 == utf8.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(utf8[++i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        // The lead's low two bits and the continuation's six bits form the byte: C3 A9 gives 0xE9.
        latin1.push_back(static_cast<char>((code & 0x03) << 6 | (next & 0x3F)));
    }
    return latin1;
}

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
