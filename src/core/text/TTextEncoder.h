#pragma once

#include <optional>
#include <string_view>

#include <QByteArray>
#include <QStringEncoder>

#include "core/text/TTextFile.h"

// The UTF-8 text an editor holds turned into the bytes of a file in its own format, a part at
// a time, so that a large text is never copied whole.
class TTextEncoder
{
  public:
    explicit TTextEncoder(const TTextFile::TFormat& format);

    // The file's first bytes: its byte-order mark, if it has one.
    QByteArray Start() const;
    // The bytes of the next part of the text, which ends on a whole character; none when the
    // encoding has no code for one of its characters (Latin-1 and "€").
    std::optional<QByteArray> Encode(std::string_view text);

    // Whether the format's encoding has a code for every character of the text.
    static bool CanHold(const TTextFile::TFormat& format, std::string_view text);

  private:
    TTextFile::TFormat format_;
    std::optional<QStringEncoder> utf16_;
};
