#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QStringDecoder>

#include "core/text/TTextFile.h"

class QIODevice;

// A text file read a part at a time as the UTF-8 text an editor holds, so that a file of
// hundreds of megabytes never stands in memory twice. Its format is found as it is read: a
// byte-order mark names UTF-8 or UTF-16; a file without one is UTF-8 while every byte is, else
// Latin-1 (which reads any bytes), and the line end is the one most lines have. Exact tells
// whether the text written back in that format gives the same bytes.
class TTextReader
{
  public:
    struct TPart {
        QByteArray Text;
        // The part starts the text again, what came before given up: a file taken for UTF-8
        // turned out to be Latin-1 further on, and is read again from its start.
        bool FromStart = false;
    };

    // Reads the device from its current position, which must be the file's start.
    explicit TTextReader(QIODevice& file, qint64 partBytes = DefaultPartBytes);

    // The next part; none once the whole file has been read. Raises Exception when the device
    // fails.
    std::optional<TPart> Next();
    // How much of the file has been read, 0 to 1.
    double Share() const;

    // Known once the whole file has been read.
    const TTextFile::TFormat& Format() const { return format_; }
    bool Exact() const { return exact_; }

    static constexpr qint64 DefaultPartBytes = 1024 * 1024;

  private:
    QByteArray ReadBytes();
    void TakeMark(QByteArray& bytes);
    // The part's text from the bytes in the encoding found; false when UTF-8 assumed without a
    // mark no longer holds.
    bool Convert(QByteArray bytes, bool last, QByteArray& text);
    void ConvertUtf16(const QByteArray& bytes, bool last, QByteArray& text);
    void CountLineEnds(const QByteArray& text);
    void StartAgainAsLatin1();
    TTextFile::TFormat FoundFormat() const;

    QIODevice& file_;
    qint64 partBytes_;
    qint64 size_;
    qint64 read_ = 0;
    bool started_ = false;
    bool done_ = false;
    bool fromStart_ = true;
    bool markSeen_ = false;
    TTextFile::TFormat format_;
    bool exact_ = true;
    // The bytes of a UTF-8 character cut by the end of a part, for the next one.
    QByteArray pending_;
    std::optional<QStringDecoder> utf16_;
    // The first half of a UTF-16 character pair cut by the end of a part.
    std::optional<QChar> highSurrogate_;
    qint64 utf16Bytes_ = 0;
    // Line ends counted, and a CR that ended the last part (its LF may start the next).
    qint64 crlf_ = 0, lf_ = 0, cr_ = 0;
    bool endsWithCr_ = false;
};
