#include "core/client/TServerNotes.h"

#include <string>
#include <utility>

void TServerNotes::Add(AnsiString note)
{
    std::lock_guard lock(mutex_);
    if (notes_.size() < MaxKept)
        notes_.push_back(std::move(note));
    else
        ++leftOut_;
}

std::vector<AnsiString> TServerNotes::Take()
{
    std::lock_guard lock(mutex_);
    std::vector<AnsiString> taken = std::exchange(notes_, {});
    if (const std::size_t leftOut = std::exchange(leftOut_, 0))
        taken.push_back("... and " + std::to_string(leftOut) + " more.");
    return taken;
}
