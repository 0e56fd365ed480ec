#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/data/TRowStore.h"

// The rows of a data set in their order, each kept as its five-byte place in the store, in
// blocks of a fixed number of rows: a large result's list takes five bytes a row, and growing
// it never moves the rows already listed (a list of ten million rows grows by a block, not by
// copying fifty megabytes).
//
// Rows read on another thread are listed aside first, in a list laid out as this one's blocks
// will hold them after its last row (StartAfter): TakeAppended then hands its blocks over, so
// that taking ten million rows costs what taking one block does. An aside list is only
// appended to, counted and taken.
class TRowList
{
  public:
    using Row = TRowStore::Row;

    explicit TRowList(const TRowStore& store) : store_(store) {}

    int Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    Row At(int index) const { return store_.RowAt(Decode(Place(index))); }

    void Append(Row row) { AppendPlace(store_.PlaceOf(row)); }
    // Appends rows known by their places in the store (TRowStore::PlaceOf).
    void AppendPlaces(std::span<const std::uint64_t> places);
    void Set(int index, Row row) { Place(index) = Encode(store_.PlaceOf(row)); }
    void Insert(int index, Row row);
    void Erase(int index);
    // Forgets every row and gives the list's memory back.
    void Clear();

    // Empty, this list is laid out as rows appended after the first count rows of another.
    void StartAfter(int count);
    // Appends the rows of the aside list, which is left empty and laid out after this list's
    // rows; row by row when it was laid out after another number of rows.
    void TakeAppended(TRowList& aside);

    std::size_t MemoryUsed() const;

  private:
    static constexpr int kBlockBits = 10;
    static constexpr int kBlockRows = 1 << kBlockBits;
    using TPlace = std::array<unsigned char, 5>;
    using TBlock = std::array<TPlace, kBlockRows>;

    static TPlace Encode(std::uint64_t place);
    static std::uint64_t Decode(const TPlace& place);
    TPlace& Place(int index) { return Slot(start_ + index); }
    const TPlace& Place(int index) const { return Slot(start_ + index); }
    // A place by its slot in the blocks, the first block's slots before start_ unused.
    TPlace& Slot(int slot)
    {
        return (*blocks_[std::size_t(slot >> kBlockBits)])[slot & (kBlockRows - 1)];
    }
    const TPlace& Slot(int slot) const
    {
        return (*blocks_[std::size_t(slot >> kBlockBits)])[slot & (kBlockRows - 1)];
    }
    void AppendPlace(std::uint64_t place);
    // Room for one more row at the end.
    void Grow();

    const TRowStore& store_;
    std::vector<std::unique_ptr<TBlock>> blocks_;
    int size_ = 0;
    // The slot of the first row in the first block: not 0 only in an aside list.
    int start_ = 0;
};
