/*
 * Checks that TStringLiteral::Of writes a text as a literal that the given session reads back as
 * that text, and that TStringLiteral::Restated rewrites the literals of an expression read under
 * one string setting so that a session with another setting reads the same values. The tokenizer
 * is the judge in the middle test: the literal followed by a word must come back as one closed
 * String token and that word.
 */
#include "core/text/TStringLiteral.h"

#include <gtest/gtest.h>

#include "core/text/TSQLTokenizer.h"

using namespace std::string_view_literals;

namespace
{

// PgConforming is plain PostgreSQL, where a backslash in '...' is an ordinary byte, and MyEscaping
// is plain MySQL, where it escapes; the other two flip that one setting.
const TSQLSyntax PgConforming = TSQLSyntax::PostgreSQL;
const TSQLSyntax PgEscaping = PgConforming.WithBackslashEscapes(true);
const TSQLSyntax MyEscaping = TSQLSyntax::MySQL;
const TSQLSyntax MyNoBackslash = MyEscaping.WithBackslashEscapes(false);

} // namespace

// A quote is doubled in every case here. A PostgreSQL text holding a backslash goes as E'' with
// each backslash doubled under both settings. Escaping MySQL doubles the backslash, while
// no-backslash MySQL, Firebird and Oracle keep it as it is. A NUL becomes \0 only where
// backslashes escape.
TEST(TStringLiteral, WritesTheTextAsTheSessionReadsItBack)
{
    struct TCase {
        // Text and Literal are string_views, so the cases marked with sv keep their NUL byte; a
        // plain char pointer would stop at it.
        std::string_view Text;
        TSQLSyntax Syntax;
        std::string_view Literal;
    } const cases[] = {
        {"it's", PgConforming, "'it''s'"},
        {"it's", PgEscaping, "'it''s'"},
        // Read alike whatever standard_conforming_strings says.
        {"C:\\new\\", PgConforming, "E'C:\\\\new\\\\'"},
        {"C:\\new\\", PgEscaping, "E'C:\\\\new\\\\'"},
        {"a\\'b", PgConforming, "E'a\\\\''b'"},
        {"a\\'b", MyEscaping, "'a\\\\''b'"},
        {"a\\'b", MyNoBackslash, "'a\\''b'"},
        {"a\\'b", TSQLSyntax::Firebird, "'a\\''b'"},
        {"a\\'b", TSQLSyntax::Oracle, "'a\\''b'"},
        {"n\0l"sv, MyEscaping, "'n\\0l'"},
        {"n\0l"sv, MyNoBackslash, "'n\0l'"sv},
        {"100% _x_ \xe6\x9d\xb1", MyEscaping, "'100% _x_ \xe6\x9d\xb1'"},
        {"", PgConforming, "''"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TStringLiteral::Of(c.Text, c.Syntax), c.Literal) << c.Text;
}

// What the literal holds, as the tokenizer of the session reads it: one string token, whatever
// the text.
TEST(TStringLiteral, ALiteralIsOneStringToTheSessionsReader)
{
    // Each text mixes quotes and backslashes so that a wrong escape would end the literal early or
    // let it run on past its closing quote.
    const char* const texts[] = {"x\\'; drop table t; -- ", "\\", "'", "\\\\'\\", "a'' \\' b"};
    for (const TSQLSyntax syntax : {PgConforming, PgEscaping, MyEscaping, MyNoBackslash})
        for (const char* text : texts) {
            // The trailing " x" makes any early end or run-on visible: the assertion wants exactly
            // two tokens, the string and the x.
            const AnsiString literal = TStringLiteral::Of(text, syntax) + " x";
            const auto tokens = TSQLTokenizer::Significant(literal, syntax);
            ASSERT_EQ(tokens.size(), 2u) << literal;
            EXPECT_EQ(tokens[0].Kind, TSQLToken::String) << literal;
            EXPECT_FALSE(tokens[0].Unclosed) << literal;
        }
}

// Under escaping MySQL, 'd\\''x' holds d\'x. Written for a session without backslash escapes it
// becomes 'd\''x', with the backslash bare and the quote doubled. \n, \t, \Z and \0 become the raw
// bytes shown, a double-quoted string becomes single-quoted, and a character set prefix stays.
TEST(TStringLiteral, RestatesAnExpressionsLiteralsForTheSession)
{
    struct TCase {
        std::string_view Expression;
        TSQLSyntax Read;
        TSQLSyntax Written;
        std::string_view Restated;
    } const cases[] = {
        // MariaDB's column defaults escape with a backslash whatever the session does.
        {"'d\\\\''x'", MyEscaping, MyNoBackslash, "'d\\''x'"},
        {"'d\\\\''x'", MyEscaping, MyEscaping, "'d\\\\''x'"},
        {"'a\\nb\\tc\\Z\\0'", MyEscaping, MyNoBackslash, "'a\nb\tc\x1a\0'"sv},
        // LIKE's signs keep their backslash.
        {"'50\\% \\_'", MyEscaping, MyNoBackslash, "'50\\% \\_'"},
        {"concat(_utf8mb4'a\\\\b', \"c\\\"d\")", MyEscaping, MyNoBackslash,
         "concat(_utf8mb4'a\\b', 'c\"d')"},
        {"current_timestamp()", MyEscaping, MyNoBackslash, "current_timestamp()"},
        // A PostgreSQL expression read with escapes goes as E'' where it holds a backslash.
        {"'a\\\\b'::text", PgEscaping, PgConforming, "E'a\\\\b'::text"},
        {"'it''s'::character varying", PgEscaping, PgConforming, "'it''s'::character varying"},
        // Forms that read alike stay; so do codes and prefixes.
        {"E'a\\\\b' || $$c\\d$$", PgConforming, PgEscaping, "E'a\\\\b' || $$c\\d$$"},
        {"'\\101'", PgEscaping, PgConforming, "'\\101'"},
        {"U&'\\0041'", PgConforming, PgConforming, "U&'\\0041'"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TStringLiteral::Restated(c.Expression, c.Read, c.Written), c.Restated)
            << c.Expression;
}
