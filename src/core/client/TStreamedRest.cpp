#include "core/client/TStreamedRest.h"

#include <utility>

void TStreamedRest::Hold(const void* cursor, std::function<void()> read)
{
    std::lock_guard lock(mutex_);
    cursor_ = cursor;
    read_ = std::move(read);
}

void TStreamedRest::Release(const void* cursor)
{
    std::lock_guard lock(mutex_);
    if (cursor_ != cursor)
        return;
    cursor_ = nullptr;
    read_ = nullptr;
}

void TStreamedRest::ReadBeforeNextCall()
{
    std::function<void()> read;
    {
        std::lock_guard lock(mutex_);
        read = std::exchange(read_, nullptr);
        cursor_ = nullptr;
    }
    if (read)
        read();
}
