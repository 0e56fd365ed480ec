#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include "childwin/TSqlLiteral.h"

namespace
{

std::string Literal(ServerType server, TFieldType type, const std::string& value)
{
    std::string sql;
    TSqlLiteral::Append(server, type, value, false, sql);
    return sql;
}

} // namespace

// A Firebird value longer than one literal holds becomes literals joined by "||", the first
// cast to a blob; each piece holds whole characters (UTF-8 sequences, doubled apostrophes) and
// no more than a literal takes.
TEST(SqlLiteralTest, LongFirebirdValuesAreJoinedLiterals)
{
    const std::size_t text = TSqlLiteral::FirebirdTextPiece;
    EXPECT_EQ(Literal(stype::Firebird, ftMemo, std::string(text, 'a')),
              "'" + std::string(text, 'a') + "'");
    EXPECT_EQ(Literal(stype::Firebird, ftMemo, std::string(text + 1, 'a')),
              "cast('" + std::string(text, 'a') + "' as blob sub_type text) || 'a'");
    // PostgreSQL takes any length as one literal.
    EXPECT_EQ(Literal(stype::PostgreSQL, ftMemo, std::string(text + 1, 'a')).size(), text + 3);

    std::string awkward;
    for (int i = 0; i < 9000; ++i)
        awkward += "\xc3\xa9'";
    const QString joined = QString::fromStdString(Literal(stype::Firebird, ftMemo, awkward));
    ASSERT_TRUE(joined.startsWith("cast('")) << joined.left(20).toStdString();
    const QStringList pieces =
        QString(joined).remove("cast(").remove(" as blob sub_type text)").split("' || '");
    ASSERT_GT(pieces.size(), 1);
    QString whole;
    for (QString piece : pieces) {
        piece.remove(QRegularExpression("^'|'$"));
        EXPECT_LE(std::size_t(piece.size()), text);
        EXPECT_FALSE(piece.contains(QChar::ReplacementCharacter));
        whole += piece;
    }
    EXPECT_EQ(whole.replace("''", "'").toStdString(), awkward);

    const std::size_t binary = TSqlLiteral::FirebirdBinaryPiece;
    std::string hex;
    for (std::size_t i = 0; i < binary; ++i)
        hex += "0F";
    EXPECT_EQ(Literal(stype::Firebird, ftBlob, std::string(binary, '\x0f')), "X'" + hex + "'");
    EXPECT_EQ(Literal(stype::Firebird, ftBlob, std::string(binary + 2, '\x0f')),
              "cast(X'" + hex + "' as blob sub_type binary) || X'0F0F'");
}
