/*
 * Keeps a data set's row order as packed five-byte store places in blocks of 1024 rows. Slot s
 * lives in block s >> 10 at s & 1023, and the first row sits at slot start_. Appends call Grow,
 * which adds a block only when the next slot falls past the last one. Insert and Erase ripple one
 * row across each following block. TakeAppended splices in a separately filled aside list whose
 * start_ StartAfter aligned to this list's size.
 */
#include "core/data/TRowList.h"

#include <algorithm>

TRowList::TPlace TRowList::Encode(std::uint64_t place)
{
    // Little-endian: 0x0102030405 becomes 05 04 03 02 01, and any bits above the fortieth are
    // dropped.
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
    // Reads from the last byte down so that the first byte ends lowest, undoing Encode.
    for (std::size_t i = place.size(); i-- > 0;)
        value = (value << 8) | place[i];
    return value;
}

void TRowList::Grow()
{
    // With start_ 0 and size_ 1024 the one block is full, so a second is added; its slots stay
    // unset until written.
    if (start_ + size_ >= int(blocks_.size()) * kBlockRows)
        blocks_.push_back(std::make_unique_for_overwrite<TBlock>());
}

void TRowList::AppendPlace(std::uint64_t place)
{
    Grow();
    Place(size_++) = Encode(place);
}

void TRowList::AppendPlaces(std::span<const std::uint64_t> places)
{
    for (const std::uint64_t place : places)
        AppendPlace(place);
}

// Each block from the index's on moves its rows one on and hands its last to the next block.
void TRowList::Insert(int index, Row row)
{
    TPlace carried = Encode(store_.PlaceOf(row));
    // Growing and counting the new row first gives the last block a slot for the row pushed off
    // the end, and lets used count it. Inserting at 5 in a full 1024-row list moves slots 5..1022
    // one on, puts the new row at 5 and carries old slot 1023 into slot 0 of the new block.
    Grow();
    ++size_;
    for (int at = index; at < size_;) {
        TBlock& block = *blocks_[std::size_t(at >> kBlockBits)];
        const int first = at & (kBlockRows - 1);
        const int start = at - first;
        const int used = std::min(size_ - start, kBlockRows);
        const TPlace out = block[std::size_t(used - 1)];
        std::move_backward(block.begin() + first, block.begin() + used - 1, block.begin() + used);
        block[std::size_t(first)] = carried;
        carried = out;
        at = start + kBlockRows;
    }
}

// Each block from the index's on moves its rows one back and takes the next block's first.
void TRowList::Erase(int index)
{
    for (int at = index; at < size_;) {
        TBlock& block = *blocks_[std::size_t(at >> kBlockBits)];
        const int first = at & (kBlockRows - 1);
        const int start = at - first;
        const int used = std::min(size_ - start, kBlockRows);
        std::move(block.begin() + first + 1, block.begin() + used, block.begin() + first);
        const int next = start + kBlockRows;
        // Erasing row 5 of 1025 shifts slots 6..1023 back one and refills slot 1023 with row 1024
        // from the next block; that block, now empty, is then released.
        if (next < size_)
            block[std::size_t(used - 1)] = Place(next);
        at = next;
    }
    --size_;
    if (size_ <= (int(blocks_.size()) - 1) * kBlockRows)
        blocks_.pop_back();
}

void TRowList::Clear()
{
    // Swapping with an empty vector releases the pointer array's capacity too, which clear would
    // keep.
    std::vector<std::unique_ptr<TBlock>>().swap(blocks_);
    size_ = 0;
    start_ = 0;
}

void TRowList::StartAfter(int count)
{
    // Only an empty list is realigned: an aside list started after 2500 rows begins at slot 452,
    // where row 2500 sits in the other list's third block.
    if (size_ == 0)
        start_ = count & (kBlockRows - 1);
}

void TRowList::TakeAppended(TRowList& aside)
{
    // Computed before Clear, so the aside list can be realigned to follow this list's new size: 28
    // after 2500 + 600 rows.
    const int end = (aside.start_ + aside.size_) & (kBlockRows - 1);
    // Unaligned rows are copied place by place without converting them, so both lists must use the
    // same store.
    if (aside.start_ != (size_ & (kBlockRows - 1))) {
        for (int row = 0; row < aside.size_; ++row)
            AppendPlace(Decode(aside.Place(row)));
    } else if (aside.size_ > 0) {
        auto moved = aside.blocks_.begin();
        // This list's last block, part filled, takes the rows of the aside's first.
        if (aside.start_ != 0) {
            // With 2500 rows here and 600 aside from slot 452, the first 572 fill this list's
            // third block at the same slots. The rest move over with their block.
            const int first = std::min(aside.size_, kBlockRows - aside.start_);
            std::copy_n((*moved)->begin() + aside.start_, first,
                        blocks_.back()->begin() + aside.start_);
            ++moved;
        }
        blocks_.insert(blocks_.end(), std::make_move_iterator(moved),
                       std::make_move_iterator(aside.blocks_.end()));
        size_ += aside.size_;
    }
    aside.Clear();
    aside.start_ = end;
}

std::size_t TRowList::MemoryUsed() const
{
    return blocks_.size() * sizeof(TBlock) + blocks_.capacity() * sizeof(blocks_[0]);
}
