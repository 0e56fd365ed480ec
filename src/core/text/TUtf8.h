#pragma once

#include <cstddef>
#include <string_view>

#include <QtGlobal>

// UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing past U+10FFFF.
namespace TUtf8
{

// How many bytes from the start are whole, valid characters. cut is true when the bytes after
// them are the valid start of a character that the end cuts off.
qsizetype ValidPrefix(const char* data, qsizetype size, bool& cut);
// The first bytes of a text, at most limit of them, ending on a whole character.
std::size_t WholeCharacters(std::string_view text, std::size_t limit);

} // namespace TUtf8
