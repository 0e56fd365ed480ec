/*
 * Collects server notes under one mutex, keeping the first MaxKept and counting the rest, which
 * Said turns into one closing line.
 */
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

void TServerNotes::Start()
{
    std::lock_guard lock(mutex_);
    notes_.clear();
    leftOut_ = 0;
}

std::vector<AnsiString> TServerNotes::Said() const
{
    std::lock_guard lock(mutex_);
    std::vector<AnsiString> said = notes_;
    // With 105 notes added since Start, Said returns the first 100 and then "... and 5 more.".
    if (leftOut_ > 0)
        said.push_back("... and " + std::to_string(leftOut_) + " more.");
    return said;
}

std::size_t TServerNotes::Count() const
{
    std::lock_guard lock(mutex_);
    return notes_.size() + leftOut_;
}
