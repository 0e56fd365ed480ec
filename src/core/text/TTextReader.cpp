/*
 * Reads a device in parts of partBytes, takes a byte-order mark off the first part, and turns each
 * part into UTF-8 by the encoding the mark names, or by UTF-8 on trial when there is none. Bytes
 * of a character cut by a part's end wait in pending_ or highSurrogate_ for the next part, and
 * line ends are counted across parts. When UTF-8 without a mark fails, the reader seeks back and
 * rereads the file as Latin-1, flagging that part FromStart. The line end is settled after the
 * last part, and exact_ drops whenever something had to be read as U+FFFD.
 */
#include "core/text/TTextReader.h"

#include <algorithm>

#include <QIODevice>
#include <QString>

#include "core/Exception.h"
#include "core/text/TUtf8.h"

namespace
{

const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QByteArray Utf16LEMark("\xFF\xFE");
const QByteArray Utf16BEMark("\xFE\xFF");
const QByteArray Replacement("\xEF\xBF\xBD");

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

// Latin-1 bytes as UTF-8: each byte is the character of its number.
QByteArray Latin1AsUtf8(const QByteArray& bytes)
{
    QByteArray text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            text += char(0xC0 | (code >> 6));
            text += char(0x80 | (code & 0x3F));
        }
    }
    return text;
}

// UTF-8 with what is no UTF-8 in it read as U+FFFD, a byte at a time.
QByteArray Repaired(const QByteArray& bytes, bool last, QByteArray& pending)
{
    QByteArray text;
    text.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        bool cut = false;
        const qsizetype whole = TUtf8::ValidPrefix(bytes.constData() + at, bytes.size() - at, cut);
        text.append(bytes.constData() + at, whole);
        at += whole;
        if (at == bytes.size())
            break;
        // A character cut by a non-final part's end waits in pending for the next part. A bad
        // byte, or a cut one in the last part, becomes one U+FFFD, and the scan goes on after it.
        if (cut && !last) {
            pending = bytes.mid(at);
            break;
        }
        text += Replacement;
        ++at;
    }
    return text;
}

} // namespace

// partBytes is at least 4, so the first read can hold any of the byte-order marks whole.
TTextReader::TTextReader(QIODevice& file, qint64 partBytes)
    : file_(file), partBytes_(std::max<qint64>(partBytes, 4)), size_(file.size())
{
}

QByteArray TTextReader::ReadBytes()
{
    QByteArray bytes = file_.read(partBytes_);
    // An empty read before the end is a device failure, not the end of the file.
    if (bytes.isEmpty() && !file_.atEnd())
        throw Exception(file_.errorString().toStdString());
    read_ += bytes.size();
    return bytes;
}

void TTextReader::TakeMark(QByteArray& bytes)
{
    for (const auto& [mark, encoding] : {std::pair{Utf8Mark, TTextFile::TEncoding::Utf8},
                                         std::pair{Utf16LEMark, TTextFile::TEncoding::Utf16LE},
                                         std::pair{Utf16BEMark, TTextFile::TEncoding::Utf16BE}})
        if (bytes.startsWith(mark)) {
            format_.Encoding = encoding;
            format_.ByteOrderMark = true;
            markSeen_ = true;
            bytes.remove(0, mark.size());
            break;
        }
    if (format_.Encoding == TTextFile::TEncoding::Utf16LE ||
        format_.Encoding == TTextFile::TEncoding::Utf16BE)
        // A U+FEFF past the mark taken off is a character of the text.
        utf16_.emplace(format_.Encoding == TTextFile::TEncoding::Utf16LE
                           ? QStringConverter::Utf16LE
                           : QStringConverter::Utf16BE,
                       QStringConverter::Flag::ConvertInitialBom);
}

std::optional<TTextReader::TPart> TTextReader::Next()
{
    if (done_)
        return std::nullopt;
    QByteArray bytes = ReadBytes();
    const bool last = file_.atEnd() || bytes.isEmpty();
    if (!started_) {
        started_ = true;
        TakeMark(bytes);
    }
    QByteArray text;
    if (!Convert(std::move(bytes), last, text)) {
        StartAgainAsLatin1();
        // Latin-1 conversion never fails, so this recurses once. started_ stays set, so no mark is
        // looked for again; none was taken, or Convert could not have failed.
        return Next();
    }
    CountLineEnds(text);
    TPart part{std::move(text), fromStart_};
    fromStart_ = false;
    if (last) {
        done_ = true;
        // A CR that ended the last part has no next part to pair with, so it was a lone CR.
        if (endsWithCr_)
            ++cr_;
        // CR LF wins only with more uses than LF and at least as many as lone CR. For example,
        // crlf 5, lf 3 gives "\r\n"; crlf 3, lf 3 gives "\n"; no breaks at all gives "\n".
        format_.LineEnd = crlf_ > lf_ && crlf_ >= cr_ ? "\r\n" : cr_ > lf_ ? "\r" : "\n";
    }
    return part;
}

bool TTextReader::Convert(QByteArray bytes, bool last, QByteArray& text)
{
    switch (format_.Encoding) {
    case TTextFile::TEncoding::Latin1:
        text = Latin1AsUtf8(bytes);
        return true;
    case TTextFile::TEncoding::Utf16LE:
    case TTextFile::TEncoding::Utf16BE:
        ConvertUtf16(bytes, last, text);
        return true;
    case TTextFile::TEncoding::Utf8:
        break;
    }
    if (!pending_.isEmpty())
        bytes.prepend(std::exchange(pending_, {}));
    bool cut = false;
    const qsizetype whole = TUtf8::ValidPrefix(bytes.constData(), bytes.size(), cut);
    // Either all bytes are valid, or only the start of a character cut by a non-final part is not.
    // The cut bytes, such as E2 82 of a three-byte character, are held back in pending_.
    if (whole == bytes.size() || (cut && !last)) {
        pending_ = bytes.mid(whole);
        bytes.truncate(whole);
        text = std::move(bytes);
        return true;
    }
    // Without a mark the file was only taken for UTF-8; with one it is UTF-8 with faults.
    if (!markSeen_)
        return false;
    exact_ = false;
    text = Repaired(bytes, last, pending_);
    return true;
}

void TTextReader::ConvertUtf16(const QByteArray& bytes, bool last, QByteArray& text)
{
    utf16Bytes_ += bytes.size();
    QString characters = (*utf16_)(bytes);
    if (highSurrogate_)
        characters.prepend(*std::exchange(highSurrogate_, std::nullopt));
    // A high surrogate at a non-final part's end may pair with the next part's first unit, so it
    // is held back rather than replaced.
    if (!last && !characters.isEmpty() && characters.back().isHighSurrogate()) {
        highSurrogate_ = characters.back();
        characters.chop(1);
    }
    if (ReplaceLoneSurrogates(characters))
        exact_ = false;
    // Half a code unit at the end is no character either.
    if (last && utf16Bytes_ % 2 != 0) {
        characters += QChar::ReplacementCharacter;
        exact_ = false;
    }
    text = characters.toUtf8();
}

void TTextReader::CountLineEnds(const QByteArray& text)
{
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype at = 0;
    // A CR that ended the previous part is settled by this part's first byte: an LF makes it CR LF
    // and is not counted again as LF.
    if (endsWithCr_ && size > 0) {
        endsWithCr_ = false;
        if (data[0] == '\n') {
            ++crlf_;
            at = 1;
        } else {
            ++cr_;
        }
    }
    for (; at < size; ++at) {
        if (data[at] == '\n') {
            ++lf_;
        } else if (data[at] == '\r') {
            // A CR as the very last byte cannot be judged yet; the next part or the end of the
            // file decides.
            if (at + 1 == size)
                endsWithCr_ = true;
            else if (data[at + 1] == '\n') {
                ++crlf_;
                ++at;
            } else
                ++cr_;
        }
    }
}

void TTextReader::StartAgainAsLatin1()
{
    // Everything read so far is dropped, so counts and pending bytes from the UTF-8 attempt cannot
    // mix into the Latin-1 reading.
    if (!file_.seek(0))
        throw Exception(file_.errorString().toStdString());
    read_ = 0;
    format_ = {};
    format_.Encoding = TTextFile::TEncoding::Latin1;
    pending_.clear();
    crlf_ = lf_ = cr_ = 0;
    endsWithCr_ = false;
    fromStart_ = true;
}

double TTextReader::Share() const
{
    // A device whose size is 0 counts as wholly read; the share is capped at 1.
    return size_ > 0 ? std::min(1.0, double(read_) / double(size_)) : 1.0;
}
