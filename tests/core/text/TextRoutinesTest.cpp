/*
 * Exercises the free helpers of TextRoutines, one test apiece: positions as the editor shows them,
 * kind names, blank folding and line-break trimming, delimiter bytes, recognising program-unit DDL
 * and anonymous blocks, string quoting, reversible scrambling, GUID text, loading a file byte for
 * byte, and conversion between Latin-1 and UTF-8. The tests share no state. The file test writes
 * one file to the temporary directory and removes it before it checks the missing-file error.
 */
#include "core/text/TextRoutines.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "core/Exception.h"

// A character's place as the editor shows the text: a lone CR, CR LF and LF each end one line,
// inside literals too, and a column is a character, whatever its bytes.
TEST(TextRoutines, LineColumnAtCountsLinesAsTheEditorShowsThem)
{
    const struct {
        const char* text;
        std::size_t position;
        int line;
        int column;
    } cases[] = {
        {"select 1\nfrom t x y", 17, 2, 8},
        {"select 1\r\nfrom t x y", 18, 2, 8},
        {"select 1\rfrom t x y", 17, 2, 8},
        {"select '\xc3\xa9'\rfrom t\rx y", 21, 3, 3},
        {"select 'a\r\rb' as s,\rx y", 23, 4, 3},
        {"select 'a\n\nb', \"c\r\nd\",\n  x y", 28, 5, 5},
        {"ab\ncd", 1, 1, 1},
        {"ab\ncd", 9, 2, 3},
    };
    for (const auto& c : cases) {
        int line = 0;
        int column = 0;
        LineColumnAt(c.text, c.position, line, column);
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
    }
    // CharacterPositionAt turns a 0-based byte offset into the 1-based character position that
    // LineColumnAt takes. Byte 5 of "'é' x" is the x, which is the fifth character because é's two
    // bytes count once.
    EXPECT_EQ(CharacterPositionAt("'\xc3\xa9' x", 0), 1u);
    EXPECT_EQ(CharacterPositionAt("'\xc3\xa9' x", 5), 5u);
}

// A code outside the named kinds, such as 11, -1 or table kind 3, gives an empty name, and so does
// okNone.
TEST(TextRoutines, KindWords)
{
    EXPECT_EQ(ObjectKindName(okFunction), "function");
    EXPECT_EQ(ObjectKindName(okPackageBody), "package body");
    EXPECT_EQ(ObjectKindName(okType), "type");
    EXPECT_EQ(ObjectKindName(okNone), "");
    EXPECT_EQ(ObjectKindName(11), "");
    EXPECT_EQ(ObjectKindName(-1), "");
    EXPECT_EQ(TableKindName(tkSequence), "sequence");
    EXPECT_EQ(TableKindName(3), "");
}

// Blanks of any kind are cut at both ends and runs of spaces inside fold to one. Tabs and line
// breaks inside stay as they are, as "alter\t\ttable\n\nx" shows.
TEST(TextRoutines, CollapseSpacesFoldsBlanksOnly)
{
    EXPECT_EQ(CollapseSpaces("  drop   table "), "drop table");
    EXPECT_EQ(CollapseSpaces("\t\r\nalter\t\ttable\n\nx  \r\n"), "alter\t\ttable\n\nx");
    EXPECT_EQ(CollapseSpaces("   "), "");
}

// Only CR LF and LF are cut, and only at the two ends. A lone CR stays, and so does a break
// between texts.
TEST(TextRoutines, TrimLineBreaks)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\r\n\r\ntext\r\n", "text"},
        {"\n\ntext\n", "text"}, // a Linux line break counts as one too
        {"\rtext\r", "\rtext\r"},
        {"x", "x"},
        {"a\r\nb", "a\r\nb"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimLineBreaks(c.in), c.out) << c.in;
}

// NUL is not a delimiter. Neither are letters, digits, the underscore or the operator signs
// listed.
TEST(TextRoutines, IsDelimiter)
{
    for (char c : AnsiString("\t\r\n \"!'(),./:;<>?[\\]{}\xBB"))
        EXPECT_TRUE(IsDelimiter(c)) << int(c);
    for (char c : AnsiString("_0aZ-+*=#"))
        EXPECT_FALSE(IsDelimiter(c)) << c;
    EXPECT_FALSE(IsDelimiter('\0'));
}

// A match needs create, an optional "or replace" and then a unit word such as function, procedure,
// trigger or package body, in any case and with any blanks between them. "or" without replace, a
// missing unit word and blank text all give false.
TEST(TextRoutines, IsProgramUnitDDL)
{
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"CREATE OR REPLACE PACKAGE BODY p IS", true},
        {"create table t (a int)", false},
        {"create or function f", false},
        {"create", false},
        {"", false},
        {"   \n ", false},
        {"create  \n\t function f", true},
        {"Create Procedure p", true},
        {"create trigger t", true},
        {"create or replace", false},
        {"select 1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsProgramUnitDDL(c.text, TSQLSyntax::Generic), c.expected) << c.text;
}

// begin or declare must be the whole first word, after leading blanks or after a <<label>>;
// "beginning" and "declared_table" only start with those letters.
TEST(TextRoutines, StartsAnonymousBlock)
{
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {"begin null; end;", true},
        {"\n\t DECLARE x int; begin null; end;", true},
        {"<<l>> begin null; end;", true},
        {"Begin", true},
        {"beginning", false},
        {"declared_table", false},
        {"select 1 from dual;", false},
        {"create procedure p is begin null; end;", false},
        {"", false},
        {"  \n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartsAnonymousBlock(c.text, TSQLSyntax::Oracle), c.expected) << c.text;
}

// Quotes are doubled and each colon goes outside the string as '||chr(58)||', so the result holds
// no colon inside a literal. No outer quotes are added, so empty text stays empty.
TEST(TextRoutines, QuoteSQLString)
{
    EXPECT_EQ(QuoteSQLString("it's 12:30"), "it''s 12'||chr(58)||'30");
    EXPECT_EQ(QuoteSQLString(""), "");
}

// The inputs run from ordinary text to 300 copies of the byte 0x01 and 300 of 0xFF. Each must keep
// its length, gain no NUL byte, differ from the input and come back whole.
TEST(TextRoutines, ScrambleKeepsLengthAvoidsZeroAndReverses)
{
    for (AnsiString text : {AnsiString("secret"), AnsiString("p@ss w;rd}\xC3\xA9"),
                            AnsiString(300, '\x01'), AnsiString(300, '\xFF')}) {
        const AnsiString scrambled = ScrambleText(text);
        EXPECT_EQ(scrambled.size(), text.size());
        EXPECT_EQ(scrambled.find('\0'), AnsiString::npos);
        EXPECT_NE(scrambled, text);
        EXPECT_EQ(UnscrambleText(scrambled), text);
    }
}

// Fifty calls must give fifty distinct 38-character texts in braces with no lowercase hex letters.
// IsBDEAvailable is expected to be false.
TEST(TextRoutines, NewGUIDTextIsFreshRegistryForm)
{
    std::set<AnsiString> seen;
    for (int i = 0; i < 50; ++i) {
        const AnsiString guid = NewGUIDText();
        ASSERT_EQ(guid.size(), 38u);
        EXPECT_EQ(guid.front(), '{');
        EXPECT_EQ(guid.back(), '}');
        EXPECT_EQ(guid.find_first_of("abcdef"), AnsiString::npos);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_FALSE(IsBDEAvailable());
}

// The file is written in binary mode so that the CR LF and the UTF-8 bytes reach it unchanged.
// After the remove, a second load must throw an Exception whose message names the path.
TEST(TextRoutines, LoadFileTextIsByteExactAndReportsMissingFile)
{
    const auto path = std::filesystem::temp_directory_path() / "qdb_loadfiletext.sql";
    const AnsiString content = "select 1;\r\nselect 2;\n\xC3\xA9";
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(LoadFileText(path.string()), content);
    std::filesystem::remove(path);
    try {
        LoadFileText(path.string());
        FAIL() << "no error for a missing file";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + path.string());
    }
}

// Bytes 1 to 255: the 127 bytes below 0x80 stay one byte each and the 128 from 0x80 up take two,
// hence 127 + 2 * 128. Converting back gives the same bytes.
TEST(TextRoutines, Latin1AndUtf8GoBothWaysByteForByte)
{
    std::string every;
    for (int byte = 1; byte < 256; ++byte)
        every.push_back(static_cast<char>(byte));
    const AnsiString utf8 = Latin1ToUtf8(every);
    EXPECT_EQ(utf8.size(), 127u + 2u * 128u);
    EXPECT_EQ(Latin1ToUtf8("caf\xe9 \xa9"), "café ©");
    EXPECT_EQ(Utf8ToLatin1(utf8), std::optional<AnsiString>(every));
}

// The texts hold either characters beyond Latin-1 or byte runs that are not whole UTF-8, such as a
// lead byte alone or a lead byte before an ASCII byte.
TEST(TextRoutines, AUtf8TextBeyondLatin1HasNoLatin1Form)
{
    for (const char* text : {"5 €", "Ā", "\xc3", "\xc3(", "\xe9", "\xf0\x9f\x98\x80"})
        EXPECT_EQ(Utf8ToLatin1(text), std::nullopt) << text;
}
