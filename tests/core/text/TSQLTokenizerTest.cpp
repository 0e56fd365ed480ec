#include "core/text/TSQLTokenizer.h"

#include <gtest/gtest.h>

#include "core/AnsiString.h"

namespace
{

// The tokens that are no white space, each as a kind letter and its text: w word, n quoted
// name, s string, c line comment, b block comment, p parameter, y symbol; "!" marks one that
// the text ends inside.
AnsiString Shown(std::string_view text, TSQLSyntax syntax)
{
    static const char kinds[] = "_wnscbpy";
    AnsiString shown;
    for (const TSQLToken& token : TSQLTokenizer::Tokens(text, syntax)) {
        if (token.Kind == TSQLToken::Blank)
            continue;
        if (!shown.empty())
            shown += ' ';
        shown += kinds[token.Kind];
        shown += "[" + AnsiString(token.Text) + "]";
        if (token.Unclosed)
            shown += '!';
    }
    return shown;
}

struct Case {
    TSQLSyntax syntax;
    const char* text;
    const char* tokens;
};

// As a session with the other string setting reads text: PostgreSQL with
// standard_conforming_strings off, MySQL with NO_BACKSLASH_ESCAPES in its sql_mode.
constexpr TSQLSyntax PgEscaping = TSQLSyntax(TSQLSyntax::PostgreSQL).WithBackslashEscapes(true);
constexpr TSQLSyntax MyNoBackslash = TSQLSyntax(TSQLSyntax::MySQL).WithBackslashEscapes(false);

const Case kCases[] = {
    // Generic: doubled quotes, `` and one-line [] names, no backslash escape.
    {TSQLSyntax::Generic, "select 'it''s', \"a\"\"b\", `c`, [d e] from t -- x\n/* y */",
     "w[select] s['it''s'] y[,] n[\"a\"\"b\"] y[,] n[`c`] y[,] n[[d e]] w[from] w[t] c[-- x] "
     "b[/* y */]"},
    {TSQLSyntax::Generic, "select 'a\\' from t", "w[select] s['a\\'] w[from] w[t]"},
    {TSQLSyntax::Generic, "select [a\nb]", "w[select] y[[] w[a] w[b] y[]]"},
    {TSQLSyntax::Generic, "x::int :p := a : b :1 a#b",
     "w[x] y[::] w[int] p[:p] y[:=] w[a] y[:] w[b] p[:1] w[a#b]"},
    {TSQLSyntax::Generic, "select 'abc", "w[select] s['abc]!"},
    {TSQLSyntax::Generic, "/* a /* b */ c */", "b[/* a /* b */] w[c] y[*] y[/]"},
    // MySQL: backslash escapes in both quotes, # comments, "--" only before a blank.
    {TSQLSyntax::MySQL, "select 'a\\'b', \"c\\\"d\", `e``f` # note\nfrom t",
     "w[select] s['a\\'b'] y[,] s[\"c\\\"d\"] y[,] n[`e``f`] c[# note] w[from] w[t]"},
    {TSQLSyntax::MySQL, "select 1--1, 2 -- c\n", "w[select] w[1] y[-] y[-] w[1] y[,] w[2] c[-- c]"},
    {TSQLSyntax::MySQL, "select a#b, 'x\\\\' #c", "w[select] w[a] c[#b, 'x\\\\' #c]"},
    {TSQLSyntax::MySQL, "select 'x\\\\', :a#b", "w[select] s['x\\\\'] y[,] p[:a] c[#b]"},
    {TSQLSyntax::MySQL, "set @a:=1, @b = [1]",
     "w[set] y[@] w[a] y[:=] w[1] y[,] y[@] w[b] y[=] y[[] w[1] y[]]"},
    {TSQLSyntax::MySQL, "select 'it\\'s :no", "w[select] s['it\\'s :no]!"},
    // PostgreSQL: slices, casts, E'' strings, dollar bodies, nested comments.
    {TSQLSyntax::PostgreSQL, "select (array[10,20,30])[1:2], a[lo:hi], x::text, :p",
     "w[select] y[(] w[array] y[[] w[10] y[,] w[20] y[,] w[30] y[]] y[)] y[[] w[1] y[:] w[2] "
     "y[]] y[,] w[a] y[[] w[lo] y[:] w[hi] y[]] y[,] w[x] y[::] w[text] y[,] p[:p]"},
    {TSQLSyntax::PostgreSQL, "select E'a\\'b', e'\\\\', 'c\\', :q",
     "w[select] s[E'a\\'b'] y[,] s[e'\\\\'] y[,] s['c\\'] y[,] p[:q]"},
    {TSQLSyntax::PostgreSQL, "select $$ a ' :b $$, $fn$ x $$ y $fn$, $1, a$b$, $x",
     "w[select] s[$$ a ' :b $$] y[,] s[$fn$ x $$ y $fn$] y[,] w[$1] y[,] w[a$b$] y[,] w[$x]"},
    {TSQLSyntax::PostgreSQL, "/* a /* b */ c */ x", "b[/* a /* b */ c */] w[x]"},
    {TSQLSyntax::PostgreSQL, "select $body$ unclosed", "w[select] s[$body$ unclosed]!"},
    {TSQLSyntax::PostgreSQL, "select a#b, `c`", "w[select] w[a#b] y[,] y[`] w[c] y[`]"},
    // Oracle: alternative quotes, parameters with dots, names with # and $.
    {TSQLSyntax::Oracle, "select q'[it's]', Q'{a}', nq'!x!', x# from t",
     "w[select] s[q'[it's]'] y[,] s[Q'{a}'] y[,] s[nq'!x!'] y[,] w[x#] w[from] w[t]"},
    {TSQLSyntax::Oracle, ":new.col := :old.col || q",
     "p[:new] y[.] w[col] y[:=] p[:old] y[.] "
     "w[col] y[|] y[|] w[q]"},
    {TSQLSyntax::Oracle, "select q'(a)' q", "w[select] s[q'(a)'] w[q]"},
    // SQL Server: [] names with ]] inside, nested comments, temporary tables, variables.
    {TSQLSyntax::MSSQL, "select [my col], [a]]b], N'y' from #t where @v = 1 /* a /* b */ c */",
     "w[select] n[[my col]] y[,] n[[a]]b]] y[,] w[N] s['y'] w[from] w[#t] w[where] y[@] w[v] "
     "y[=] w[1] b[/* a /* b */ c */]"},
    {TSQLSyntax::MSSQL, "grant select on schema::dbo to u",
     "w[grant] w[select] w[on] "
     "w[schema] y[::] w[dbo] w[to] w[u]"},
    // SQL Anywhere: // comments.
    {TSQLSyntax::Sybase, "select [a] // note\n, 1/2",
     "w[select] n[[a]] c[// note] y[,] w[1] "
     "y[/] w[2]"},
    // Firebird: alternative quotes, quoted names, variables.
    {TSQLSyntax::Firebird, "select q'{a'b}', \"Lead\" from t into :v",
     "w[select] s[q'{a'b}'] y[,] n[\"Lead\"] w[from] w[t] w[into] p[:v]"},
    // DB2: no bracket names.
    {TSQLSyntax::DB2, "select [x], \"y\" from t",
     "w[select] y[[] w[x] y[]] y[,] n[\"y\"] w[from] "
     "w[t]"},
};

const TSQLSyntax kSyntaxes[] = {TSQLSyntax::Generic, TSQLSyntax::Oracle,     TSQLSyntax::MSSQL,
                                TSQLSyntax::MySQL,   TSQLSyntax::PostgreSQL, TSQLSyntax::DB2,
                                TSQLSyntax::Sybase,  TSQLSyntax::Firebird,   PgEscaping,
                                MyNoBackslash};

} // namespace

TEST(TSQLTokenizer, ReadsEachServersText)
{
    for (const Case& c : kCases)
        EXPECT_EQ(Shown(c.text, c.syntax), c.tokens) << int(c.syntax.Family()) << ": " << c.text;
}

// Every prefix of every case under every syntax: the tokens cover the text exactly, in
// order, none empty, and the text ends inside at most the last one.
TEST(TSQLTokenizer, TokensCoverEveryTextWithoutGapsUnderEverySyntax)
{
    for (const Case& c : kCases) {
        const std::string_view text = c.text;
        for (std::size_t length = 0; length <= text.size(); ++length) {
            const std::string_view prefix = text.substr(0, length);
            for (const TSQLSyntax syntax : kSyntaxes) {
                std::size_t covered = 0;
                const std::vector<TSQLToken> tokens = TSQLTokenizer::Tokens(prefix, syntax);
                for (std::size_t i = 0; i < tokens.size(); ++i) {
                    const TSQLToken& token = tokens[i];
                    ASSERT_FALSE(token.Text.empty()) << prefix;
                    ASSERT_EQ(token.Offset(prefix), covered) << prefix;
                    covered += token.Text.size();
                    EXPECT_TRUE(!token.Unclosed || i + 1 == tokens.size()) << prefix;
                }
                EXPECT_EQ(covered, prefix.size()) << int(syntax.Family()) << ": " << prefix;
            }
        }
    }
}

namespace
{

// The kind of the token that starts at the byte after "select".
TSQLToken::TKind KindAfterSelect(char byte, TSQLSyntax syntax)
{
    const AnsiString text = "select" + AnsiString(1, byte) + "1";
    return TSQLTokenizer::Tokens(text, syntax).at(1).Kind;
}

} // namespace

// TAB, LF, FF, CR and the blank are white space to every server; MariaDB reads VT so too.
// Every other control byte, NUL and DEL among them, is refused there by the servers
// (PostgreSQL 14 to 18, MariaDB 10.11; the table of bytes run on them is
// ServerBytesTest): a sign of its own, which the formatter keeps where it stands.
TEST(TSQLTokenizer, ControlBytesAreBlanksOnlyWhereTheServerTakesThem)
{
    for (const TSQLSyntax syntax : kSyntaxes)
        for (int byte = 0; byte < 0x80; ++byte) {
            if (byte > ' ' && byte != 0x7F)
                continue;
            const bool blank = byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r' ||
                               byte == ' ' || (byte == '\v' && syntax == TSQLSyntax::MySQL);
            EXPECT_EQ(KindAfterSelect(char(byte), syntax),
                      blank ? TSQLToken::Blank : TSQLToken::Symbol)
                << "byte " << byte << " under " << int(syntax.Family());
        }
}

// MariaDB starts a comment at "--" before any control byte (NUL and DEL too) or a blank, and
// at the end of the text; before anything else they are two minus signs.
TEST(TSQLTokenizer, MySQLDashesStartACommentAsTheServerReadsThem)
{
    for (int byte = 0; byte < 0x100; ++byte) {
        const AnsiString text = "select 1--" + AnsiString(1, char(byte)) + "2";
        const bool comment = byte <= ' ' || byte == 0x7F;
        EXPECT_EQ(TSQLTokenizer::Tokens(text, TSQLSyntax::MySQL).at(3).Kind,
                  comment ? TSQLToken::LineComment : TSQLToken::Symbol)
            << "byte " << byte;
    }
    EXPECT_EQ(Shown("select 1--", TSQLSyntax::MySQL), "w[select] w[1] c[--]");
}

// Whether a [ opens a name is looked up once for a run of [ on one line, and the answer
// changes where the ] or the line break it found is passed.
TEST(TSQLTokenizer, GenericBracketsKeepTheirReadingAlongARun)
{
    const Case cases[] = {
        {TSQLSyntax::Generic, "[ [a] [", "n[[ [a]] y[[]"},
        {TSQLSyntax::Generic, "[[x\n] [y]", "y[[] y[[] w[x] y[]] n[[y]]"},
        {TSQLSyntax::Generic, "[a\n[b] [", "y[[] w[a] n[[b]] y[[]"},
        {TSQLSyntax::Generic, "[[[", "y[[] y[[] y[[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.text, c.syntax), c.tokens) << c.text;
}

// A session's string setting moves where its plain literals end, and only those: a backslash
// escapes in PostgreSQL's '...' while standard_conforming_strings is off, in MySQL's '...' and
// "..." unless NO_BACKSLASH_ESCAPES is on; PostgreSQL's E'' strings, dollar bodies and quoted
// names, MySQL's `...` names and every comment read alike under both.
TEST(TSQLTokenizer, PlainLiteralsEndWhereTheSessionsStringSettingEndsThem)
{
    struct TReadings {
        TSQLSyntax Default;
        TSQLSyntax Other;
        const char* Text;
        const char* AsDefault;
        const char* AsOther;
    };
    const TReadings cases[] = {
        {TSQLSyntax::PostgreSQL, PgEscaping, "execute q('a\\' || :p || ')",
         "w[execute] w[q] y[(] s['a\\'] y[|] y[|] p[:p] y[|] y[|] s[')]!",
         "w[execute] w[q] y[(] s['a\\' || :p || '] y[)]"},
        {TSQLSyntax::PostgreSQL, PgEscaping, "select 'c:\\\\', :p, 'it''s'",
         "w[select] s['c:\\\\'] y[,] p[:p] y[,] s['it''s']",
         "w[select] s['c:\\\\'] y[,] p[:p] y[,] s['it''s']"},
        {TSQLSyntax::PostgreSQL, PgEscaping, "select E'a\\'', :p, e'b', N'c\\' :q '",
         "w[select] s[E'a\\''] y[,] p[:p] y[,] s[e'b'] y[,] w[N] s['c\\'] p[:q] s[']!",
         "w[select] s[E'a\\''] y[,] p[:p] y[,] s[e'b'] y[,] w[N] s['c\\' :q ']"},
        {TSQLSyntax::PostgreSQL, PgEscaping, "select $$a\\$$, $t$\\'$t$, \"n\\\" :p -- '\n",
         "w[select] s[$$a\\$$] y[,] s[$t$\\'$t$] y[,] n[\"n\\\"] p[:p] c[-- ']",
         "w[select] s[$$a\\$$] y[,] s[$t$\\'$t$] y[,] n[\"n\\\"] p[:p] c[-- ']"},
        {TSQLSyntax::MySQL, MyNoBackslash, "SET @a = 'a\\'', @b = :p -- '",
         "w[SET] y[@] w[a] y[=] s['a\\''] y[,] y[@] w[b] y[=] p[:p] c[-- ']",
         "w[SET] y[@] w[a] y[=] s['a\\'', @b = :p -- ']"},
        {TSQLSyntax::MySQL, MyNoBackslash, "select \"a\\\" :p \", `b\\` :q # '\n",
         "w[select] s[\"a\\\" :p \"] y[,] n[`b\\`] p[:q] c[# ']",
         "w[select] s[\"a\\\"] p[:p] s[\", `b\\` :q # '\n]!"},
    };
    for (const TReadings& c : cases) {
        EXPECT_EQ(Shown(c.Text, c.Default), c.AsDefault) << c.Text;
        EXPECT_EQ(Shown(c.Text, c.Other), c.AsOther) << c.Text;
    }
}
