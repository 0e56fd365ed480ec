/*
 * Keeps one process-wide record, under a mutex, of the rest-read under way and of the data sets
 * holding fetched rows not yet shown. Constructing a TRestRead makes it current, clears an earlier
 * stop and queues its data set, and the destructor clears the current read. Other threads poll
 * RowsReadNow and call StopNow, which the reading thread sees through Stopped. ShowRowsRead passes
 * each queued data set, except the one still reading, to TakeFetched.
 */
#include "core/data/TRestRead.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/data/TDataSet.h"

namespace
{

struct TReads {
    std::mutex Mutex;
    TRestRead* Now = nullptr;
    bool Stopped = false;
    // Those that read rows not shown yet.
    std::vector<TDataSet*> Unshown;
};

TReads& Reads()
{
    // A function-local static is initialized once, even if threads first call this at the same
    // time.
    static TReads reads;
    return reads;
}

} // namespace

TRestRead::TRestRead(TDataSet& data) : data_(data)
{
    {
        TReads& reads = Reads();
        std::lock_guard lock(reads.Mutex);
        reads.Now = this;
        reads.Stopped = false;
    }
    // Called after the inner block has released the lock, because AwaitShow takes the same mutex
    // again.
    AwaitShow(data);
}

void TRestRead::AwaitShow(TDataSet& data)
{
    TReads& reads = Reads();
    std::lock_guard lock(reads.Mutex);
    // Each data set is queued at most once, however often it asks.
    if (std::find(reads.Unshown.begin(), reads.Unshown.end(), &data) == reads.Unshown.end())
        reads.Unshown.push_back(&data);
}

TRestRead::~TRestRead()
{
    TReads& reads = Reads();
    std::lock_guard lock(reads.Mutex);
    reads.Now = nullptr;
}

bool TRestRead::Stopped() const
{
    TReads& reads = Reads();
    std::lock_guard lock(reads.Mutex);
    // True only while this object is still the current read and a stop was requested.
    return reads.Now == this && reads.Stopped;
}

std::optional<int> TRestRead::RowsReadNow()
{
    TReads& reads = Reads();
    std::lock_guard lock(reads.Mutex);
    if (!reads.Now)
        return std::nullopt;
    return reads.Now->data_.RowsFetched();
}

bool TRestRead::StopNow()
{
    TReads& reads = Reads();
    std::lock_guard lock(reads.Mutex);
    if (!reads.Now)
        return false;
    reads.Stopped = true;
    return true;
}

void TRestRead::ShowRowsRead()
{
    std::vector<TDataSet*> unshown;
    {
        TReads& reads = Reads();
        std::lock_guard lock(reads.Mutex);
        // One still reading shows its rows when its read has ended.
        for (TDataSet* data : reads.Unshown)
            if (!reads.Now || &reads.Now->data_ != data)
                unshown.push_back(data);
        // Removes exactly the data sets collected above, leaving the current reader queued for a
        // later call.
        std::erase_if(reads.Unshown, [&](TDataSet* data) {
            return std::find(unshown.begin(), unshown.end(), data) != unshown.end();
        });
    }
    // Runs outside the lock, so TakeFetched does not hold the mutex, and a call from it back into
    // AwaitShow or Forget would not wait on it.
    for (TDataSet* data : unshown)
        data->TakeFetched();
}

void TRestRead::Forget(const TDataSet& data)
{
    TReads& reads = Reads();
    std::lock_guard lock(reads.Mutex);
    // Removes every entry for data, so nothing later calls TakeFetched on it.
    std::erase(reads.Unshown, &data);
}
