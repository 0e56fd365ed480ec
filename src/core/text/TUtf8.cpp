#include "core/text/TUtf8.h"

#include <cstdint>
#include <cstring>

namespace
{

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// The bytes after a lead byte and the range its first one must lie in; 0 bytes for no lead.
struct TLead {
    int Following = 0;
    unsigned char Low = 0x80, High = 0xBF;
};

TLead LeadOf(unsigned char byte)
{
    if (InRange(byte, 0xC2, 0xDF))
        return {1};
    if (byte == 0xE0)
        return {2, 0xA0, 0xBF};
    if (byte == 0xED)
        return {2, 0x80, 0x9F};
    if (InRange(byte, 0xE1, 0xEF))
        return {2};
    if (byte == 0xF0)
        return {3, 0x90, 0xBF};
    if (byte == 0xF4)
        return {3, 0x80, 0x8F};
    if (InRange(byte, 0xF1, 0xF3))
        return {3};
    return {};
}

} // namespace

namespace TUtf8
{

qsizetype ValidPrefix(const char* data, qsizetype size, bool& cut)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    cut = false;
    qsizetype at = 0;
    while (at < size) {
        // Plain ASCII eight bytes at a time: most of a SQL file.
        if (at + 8 <= size) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, bytes + at, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        if (bytes[at] < 0x80) {
            ++at;
            continue;
        }
        const TLead lead = LeadOf(bytes[at]);
        if (lead.Following == 0)
            return at;
        for (int next = 1; next <= lead.Following; ++next) {
            if (at + next == size) {
                cut = true;
                return at;
            }
            const unsigned char low = next == 1 ? lead.Low : 0x80;
            const unsigned char high = next == 1 ? lead.High : 0xBF;
            if (!InRange(bytes[at + next], low, high))
                return at;
        }
        at += 1 + lead.Following;
    }
    return at;
}

std::size_t WholeCharacters(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    // A byte 10xxxxxx goes on the character before it.
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80)
        --limit;
    return limit;
}

} // namespace TUtf8
