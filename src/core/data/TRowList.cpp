#include "core/data/TRowList.h"

#include <algorithm>

namespace
{

// Room made at least when the list is full, so that short results grow in few steps.
constexpr std::size_t kMinGrowth = 1024;

} // namespace

TRowList::TPlace TRowList::Encode(std::uint64_t place)
{
    TPlace bytes;
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(place);
        place >>= 8;
    }
    return bytes;
}

std::uint64_t TRowList::Decode(const TPlace& place)
{
    std::uint64_t value = 0;
    for (std::size_t i = place.size(); i-- > 0;)
        value = (value << 8) | place[i];
    return value;
}

void TRowList::MakeRoom()
{
    if (places_.size() == places_.capacity())
        places_.reserve(places_.size() + std::max(places_.size() / 4, kMinGrowth));
}

void TRowList::Append(Row row)
{
    MakeRoom();
    places_.push_back(Encode(store_.PlaceOf(row)));
}

void TRowList::Insert(int index, Row row)
{
    MakeRoom();
    places_.insert(places_.begin() + index, Encode(store_.PlaceOf(row)));
}

void TRowList::Erase(int index)
{
    places_.erase(places_.begin() + index);
}
