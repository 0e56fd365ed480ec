// A long string, comment or quoted name is styled in pieces Scintilla keeps the measures of: each
// piece whole characters of at most TSqlExtraStyles::MeasuredRunMost bytes, painted as the lexer's
// style, line ends and code keeping the lexer's styles.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <Qsci/qscilexersql.h>

#include "childwin/TSqlExtraStyles.h"

namespace
{

struct TPart {
    std::string Text;
    int Style;
};

struct TCase {
    const char* Name;
    std::vector<TPart> Parts;
    bool Split;
};

bool StartsCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

} // namespace

TEST(SqlExtraStyles, ALongRunIsStyledInPiecesOfWholeCharactersPaintedAsTheLexersStyle)
{
    const int string = QsciLexerSQL::SingleQuotedString;
    const int comment = QsciLexerSQL::Comment;
    const std::string digest = "'0123456789abcdef0123456789abcdef'";
    const std::vector<TCase> cases{
        {"a string of 29 bytes", {{"(1,", 10}, {"'" + digest.substr(1, 27) + "'", string}}, false},
        {"a digest of 34 bytes", {{"(1,", 10}, {digest, string}, {")", 10}}, true},
        {"two digests side by side", {{digest + digest, string}}, true},
        {"letters of two and three bytes across a piece's end",
         {{"'Jürgen Müller, Zürich Straße ’12’'", string}},
         true},
        {"letters of four bytes", {{"'😀😀😀😀😀😀😀😀😀'", string}}, true},
        {"a comment over two lines",
         {{"/* " + std::string(40, 'c'), comment},
          {"\n", comment},
          {std::string(40, 'd') + " */", comment}},
         true},
        {"a name of 40 letters in code", {{std::string(40, 'n'), QsciLexerSQL::Identifier}}, false},
        {"a number of 40 digits", {{std::string(40, '7'), QsciLexerSQL::Number}}, false},
    };
    for (const TCase& test : cases) {
        std::string text;
        std::string lexed;
        for (const TPart& part : test.Parts) {
            text += part.Text;
            lexed += std::string(part.Text.size(), char(part.Style));
        }
        std::string styles = lexed;
        EXPECT_EQ(TSqlExtraStyles::SplitLongRuns(text, styles), test.Split) << test.Name;
        for (std::size_t at = 0; at < text.size(); ++at) {
            const auto style = std::uint8_t(styles[at]);
            EXPECT_EQ(TSqlExtraStyles::LexerStyle(style), std::uint8_t(lexed[at]))
                << test.Name << " at " << at;
            if (text[at] == '\n') {
                EXPECT_EQ(style, std::uint8_t(lexed[at])) << test.Name << ": the line end";
            }
        }
        // Each piece of one style in a line (Scintilla lays a line out without its end): whole
        // characters, no longer than Scintilla keeps measured.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = start + 1;
            while (text[start] != '\n' && end < text.size() && styles[end] == styles[start] &&
                   text[end] != '\n')
                ++end;
            EXPECT_TRUE(StartsCharacter(text[start])) << test.Name << " at " << start;
            if (TSqlExtraStyles::HasTwin(std::uint8_t(lexed[start]))) {
                EXPECT_LE(end - start, TSqlExtraStyles::MeasuredRunMost)
                    << test.Name << " at " << start;
            }
            start = end;
        }
        // Styled again, the pieces stay as they are.
        std::string again = styles;
        EXPECT_FALSE(TSqlExtraStyles::SplitLongRuns(text, again)) << test.Name;
        EXPECT_EQ(again, styles) << test.Name;
    }
}
