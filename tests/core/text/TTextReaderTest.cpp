#include "core/text/TTextReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QString>

#include "core/text/TTextEncoder.h"
#include "core/text/TUtf8.h"

namespace
{

struct TCase {
    const char* Name;
    QByteArray Bytes;
    // The text as UTF-8, and the form found.
    QByteArray Text;
    TTextFile::TEncoding Encoding;
    bool Mark;
    QString LineEnd;
    bool Exact;
};

QByteArray Utf16LE(const char* utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Reads the bytes as a file a part at a time; a part that starts again drops what came before.
QByteArray ReadAll(TTextReader& reader)
{
    QByteArray text;
    while (const std::optional<TTextReader::TPart> part = reader.Next()) {
        if (part->FromStart)
            text.clear();
        text += part->Text;
    }
    return text;
}

// The text written back in the format found, a few bytes at a time as a save writes it.
QByteArray WrittenBack(const QByteArray& text, const TTextFile::TFormat& format)
{
    TTextEncoder encoder(format);
    QByteArray bytes = encoder.Start();
    std::string_view rest(text.constData(), std::size_t(text.size()));
    while (!rest.empty()) {
        const std::size_t part = TUtf8::WholeCharacters(rest, 4);
        bytes += encoder.Encode(rest.substr(0, part)).value_or("<cannot hold>");
        rest.remove_prefix(part);
    }
    return bytes;
}

} // namespace

// Every part size, from the smallest up: a character, a character pair, a CR LF or a mark cut
// by the end of a part reads as when the file is read whole, and the text goes back to the
// same bytes.
TEST(TTextReader, AFileReadInPartsOfAnySizeIsTheFileReadWhole)
{
    using E = TTextFile::TEncoding;
    const std::vector<TCase> cases{
        {"empty", "", "", E::Utf8, false, "\n", true},
        {"UTF-8", "select 'caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80';\r\nselect 2;\r\n",
         "select 'caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80';\r\nselect 2;\r\n", E::Utf8, false,
         "\r\n", true},
        {"UTF-8 marked", "\xEF\xBB\xBFselect 1;\rselect 2;\r", "select 1;\rselect 2;\r", E::Utf8,
         true, "\r", true},
        {"Latin-1 found late", "select 1;\nselect 2;\nselect 'caf\xE9';\n",
         "select 1;\nselect 2;\nselect 'caf\xC3\xA9';\n", E::Latin1, false, "\n", true},
        {"UTF-8 marked with a fault", "\xEF\xBB\xBFselect '\xFF\xC3\xA9';",
         "select '\xEF\xBF\xBD\xC3\xA9';", E::Utf8, true, "\n", false},
        {"UTF-16 little endian",
         "\xFF\xFE" + Utf16LE("select '\xD0\x96 \xF0\x9F\x98\x80';\r\nselect 2;\r\n"),
         "select '\xD0\x96 \xF0\x9F\x98\x80';\r\nselect 2;\r\n", E::Utf16LE, true, "\r\n", true},
        {"UTF-16 with half a pair",
         "\xFF\xFE" + Utf16LE("ab") + QByteArray("\x3D\xD8", 2) + Utf16LE("cd"),
         "ab\xEF\xBF\xBD"
         "cd",
         E::Utf16LE, true, "\n", false},
    };
    for (const TCase& c : cases)
        for (const qint64 partBytes : {4, 5, 6, 7, 9, 1024}) {
            QByteArray bytes = c.Bytes;
            QBuffer file(&bytes);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            TTextReader reader(file, partBytes);
            const QByteArray text = ReadAll(reader);
            const std::string name =
                std::string(c.Name) + ", parts of " + std::to_string(partBytes);
            EXPECT_EQ(text, c.Text) << name;
            EXPECT_EQ(reader.Format().Encoding, c.Encoding) << name;
            EXPECT_EQ(reader.Format().ByteOrderMark, c.Mark) << name;
            EXPECT_EQ(reader.Format().LineEnd, c.LineEnd) << name;
            EXPECT_EQ(reader.Exact(), c.Exact) << name;
            EXPECT_DOUBLE_EQ(reader.Share(), 1.0) << name;
            if (c.Exact) {
                EXPECT_EQ(WrittenBack(text, reader.Format()), c.Bytes) << name;
            }
        }
}

TEST(TTextReader, Latin1HasNoCodeForACharacterBeyondItsOwn)
{
    const TTextFile::TFormat latin1{TTextFile::TEncoding::Latin1, false, "\n"};
    EXPECT_TRUE(TTextEncoder::CanHold(latin1, "caf\xC3\xA9 \xC3\xBF"));
    EXPECT_FALSE(TTextEncoder::CanHold(latin1, "caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_FALSE(TTextEncoder(latin1).Encode("\xE2\x82\xAC").has_value());
}
