// The tokenizer's reading of each control byte, and of "--" before it, beside what the real
// servers do with the same text: a byte is white space to the tokenizer where the server runs
// "SELECT<byte>1", and the server answers "SELECT 1--<byte>x2" with 1 where the tokenizer reads
// nothing after the 1 but white space, comments and the alias x2, else with an error.
#include <gtest/gtest.h>

#include "core/EDatabaseError.h"
#include "core/client/TMyConnection.h"
#include "core/client/TPgConnection.h"
#include "core/text/TSQLTokenizer.h"
#include "support/TestServers.h"

namespace
{

// The first cell of the statement's first row, or "error".
AnsiString Answer(TClientConnection& connection, const AnsiString& sql)
{
    try {
        const auto cursor = connection.Open(sql);
        std::vector<TCellRef> row;
        if (!cursor->Fetch(row) || row.empty())
            return "no row";
        return AnsiString(row[0].Data, row[0].Size);
    } catch (const EDatabaseError&) {
        return "error";
    }
}

// The bytes below the blank, the blank and DEL.
std::vector<char> ControlBytes()
{
    std::vector<char> bytes;
    for (int byte = 0; byte <= ' '; ++byte)
        bytes.push_back(char(byte));
    bytes.push_back(char(0x7F));
    return bytes;
}

bool TokenizerBlank(char byte, TSQLSyntax syntax)
{
    const AnsiString text = "SELECT" + AnsiString(1, byte) + "1";
    return TSQLTokenizer::Tokens(text, syntax).at(1).Kind == TSQLToken::Blank;
}

AnsiString DashesText(char byte)
{
    return "SELECT 1--" + AnsiString(1, byte) + "x2";
}

// What the server answers to DashesText as the tokenizer reads it: 1 when only a comment, or
// a comment and the alias x2, follow the 1.
AnsiString TokenizerAnswer(char byte, TSQLSyntax syntax)
{
    const std::vector<TSQLToken> tokens = TSQLTokenizer::Significant(DashesText(byte), syntax);
    const bool alias = tokens.size() == 3 && tokens[2].Kind == TSQLToken::Word;
    return tokens.size() == 2 || alias ? "1" : "error";
}

} // namespace

TEST(ServerBytes, MariaDBReadsEachControlByteAsTheTokenizerDoes)
{
    QDB_NEED(params, TestServers::MariaDB());
    TMyConnection connection(params);
    connection.Connect();
    for (const char byte : ControlBytes()) {
        SCOPED_TRACE("byte " + std::to_string(int(byte)));
        const bool blank = Answer(connection, "SELECT" + AnsiString(1, byte) + "1") == "1";
        EXPECT_EQ(TokenizerBlank(byte, TSQLSyntax::MySQL), blank);
        EXPECT_EQ(Answer(connection, DashesText(byte)), TokenizerAnswer(byte, TSQLSyntax::MySQL));
    }
    // Before anything else "--" is two minus signs: 1 - (-2).
    EXPECT_EQ(Answer(connection, "SELECT 1--2"), "3");
    EXPECT_EQ(TSQLTokenizer::Significant("SELECT 1--2", TSQLSyntax::MySQL).size(), 5u);
}

// PostgreSQL cannot be sent a NUL (the library stops the text there): the client refuses it,
// as the server refuses it in any text. VT is white space from release 17 on only; the
// tokenizer reads it as a sign, which keeps it where it stands (formatting glues it to its
// neighbours), so a text reads alike on every release.
TEST(ServerBytes, PostgreSQLReadsEachControlByteAsTheTokenizerDoes)
{
    QDB_NEED(params, TestServers::PostgreSQL());
    TPgConnection connection(params);
    connection.Connect();
    const int release = TestServers::PostgreSQLRelease();
    for (const char byte : ControlBytes()) {
        SCOPED_TRACE("byte " + std::to_string(int(byte)));
        if (byte == '\0') {
            EXPECT_EQ(Answer(connection, DashesText(byte)), "error");
            continue;
        }
        const bool blank = Answer(connection, "SELECT" + AnsiString(1, byte) + "1") == "1";
        if (byte == '\v') {
            if (release > 0) {
                EXPECT_EQ(blank, release >= 17) << "release " << release;
            }
        } else
            EXPECT_EQ(TokenizerBlank(byte, TSQLSyntax::PostgreSQL), blank);
        EXPECT_EQ(Answer(connection, DashesText(byte)),
                  TokenizerAnswer(byte, TSQLSyntax::PostgreSQL));
    }
    EXPECT_FALSE(TokenizerBlank('\v', TSQLSyntax::PostgreSQL));
    // Cut at the NUL, the text would run as "SELECT 1".
    try {
        connection.Open(AnsiString("SELECT 1") + '\0' + " / 0");
        ADD_FAILURE() << "a text holding NUL was sent";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.SqlState, "22021") << error.what();
    }
}
