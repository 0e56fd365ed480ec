#include "core/text/TTextFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace
{

const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QByteArray Utf16LEMark("\xFF\xFE");
const QByteArray Utf16BEMark("\xFE\xFF");

QStringConverter::Encoding ConverterOf(TTextFile::TEncoding encoding)
{
    switch (encoding) {
    case TTextFile::TEncoding::Latin1:
        return QStringConverter::Latin1;
    case TTextFile::TEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TTextFile::TEncoding::Utf16BE:
        return QStringConverter::Utf16BE;
    case TTextFile::TEncoding::Utf8:
        break;
    }
    return QStringConverter::Utf8;
}

QByteArray MarkOf(TTextFile::TEncoding encoding)
{
    switch (encoding) {
    case TTextFile::TEncoding::Utf16LE:
        return Utf16LEMark;
    case TTextFile::TEncoding::Utf16BE:
        return Utf16BEMark;
    case TTextFile::TEncoding::Latin1:
        return {};
    case TTextFile::TEncoding::Utf8:
        break;
    }
    return Utf8Mark;
}

// The encoding a byte-order mark names, and the mark's length; none without a mark.
std::optional<TTextFile::TEncoding> MarkedEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith(Utf8Mark))
        return TTextFile::TEncoding::Utf8;
    if (bytes.startsWith(Utf16LEMark))
        return TTextFile::TEncoding::Utf16LE;
    if (bytes.startsWith(Utf16BEMark))
        return TTextFile::TEncoding::Utf16BE;
    return std::nullopt;
}

QString DecodeAs(TTextFile::TEncoding encoding, QByteArrayView bytes, bool& failed)
{
    // A U+FEFF past the mark the caller took off is a character of the text.
    QStringDecoder decoder(ConverterOf(encoding), QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    failed = decoder.hasError();
    return text;
}

// A character pair cut in half is no character: it reads as U+FFFD. True when there was one.
bool ReplaceLoneSurrogates(QString& text)
{
    bool replaced = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool paired =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (paired)
            ++i;
        else if (text[i].isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
            replaced = true;
        }
    }
    return replaced;
}

// The line end most lines have: CR LF, LF or a lone CR; LF for a text of one line.
QString CommonLineEnd(const QString& text)
{
    qsizetype crlf = 0, lf = 0, cr = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++crlf;
            ++i;
        } else if (text[i] == '\n') {
            ++lf;
        } else if (text[i] == '\r') {
            ++cr;
        }
    }
    if (crlf > lf && crlf >= cr)
        return "\r\n";
    return cr > lf ? "\r" : "\n";
}

} // namespace

TTextFile TTextFile::Decode(const QByteArray& bytes)
{
    TTextFile file;
    bool failed = false;
    if (const std::optional<TEncoding> marked = MarkedEncoding(bytes)) {
        file.Format.Encoding = *marked;
        file.Format.ByteOrderMark = true;
        file.Text = DecodeAs(*marked, QByteArrayView(bytes).sliced(MarkOf(*marked).size()), failed);
    } else {
        file.Text = DecodeAs(TEncoding::Utf8, bytes, failed);
        if (failed) {
            file.Format.Encoding = TEncoding::Latin1;
            file.Text = DecodeAs(TEncoding::Latin1, bytes, failed);
        }
    }
    failed = ReplaceLoneSurrogates(file.Text) || failed;
    file.Format.LineEnd = CommonLineEnd(file.Text);
    // Whatever the decoder says, the file is exact only when it comes back byte for byte.
    file.Exact = !failed && Encode(file.Text, file.Format) == bytes;
    return file;
}

std::optional<QByteArray> TTextFile::Encode(const QString& text, const TFormat& format)
{
    QStringEncoder encoder(ConverterOf(format.Encoding), QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(text);
    bool failed = encoder.hasError();
    // Latin-1 writes "?" for what it cannot hold: the text read back tells.
    bool unused = false;
    if (!failed && format.Encoding == TEncoding::Latin1)
        failed = DecodeAs(TEncoding::Latin1, bytes, unused) != text;
    if (failed)
        return std::nullopt;
    return format.ByteOrderMark ? MarkOf(format.Encoding) + bytes : bytes;
}

QString TTextFile::WithLineEnd(const QString& text, const QString& lineEnd)
{
    QString written;
    written.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            written += lineEnd;
        } else {
            written += text[i];
        }
    }
    return written;
}

QString TTextFile::NameOf(TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::Latin1:
        return "Latin-1 (ISO 8859-1)";
    case TEncoding::Utf16LE:
        return "UTF-16 (little endian)";
    case TEncoding::Utf16BE:
        return "UTF-16 (big endian)";
    case TEncoding::Utf8:
        break;
    }
    return "UTF-8";
}
