#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "core/data/TRowStore.h"

// The rows of a data set in their order, each kept as its five-byte place in the store: a
// large result's list takes five bytes a row, and grows by a quarter rather than doubling.
class TRowList
{
  public:
    using Row = TRowStore::Row;

    explicit TRowList(const TRowStore& store) : store_(store) {}

    int Size() const { return int(places_.size()); }
    bool Empty() const { return places_.empty(); }
    Row At(int index) const { return store_.RowAt(Decode(places_[std::size_t(index)])); }

    void Append(Row row);
    void Set(int index, Row row) { places_[std::size_t(index)] = Encode(store_.PlaceOf(row)); }
    void Insert(int index, Row row);
    void Erase(int index);
    // Forgets every row and gives the list's memory back.
    void Clear() { places_ = {}; }

    std::size_t MemoryUsed() const { return places_.capacity() * sizeof(TPlace); }

  private:
    using TPlace = std::array<unsigned char, 5>;
    static TPlace Encode(std::uint64_t place);
    static std::uint64_t Decode(const TPlace& place);
    void MakeRoom();

    const TRowStore& store_;
    std::vector<TPlace> places_;
};
