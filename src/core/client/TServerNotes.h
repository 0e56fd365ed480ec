#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "core/AnsiString.h"

// What a server says about the statements of a session besides their rows and counts: notices
// and warnings, and results that no cursor hands out (a procedure's further results). The
// driver adds them as they arrive, on whichever thread reads the session, also while rows
// stream; whoever shows a statement's outcome starts them afresh before it runs and reads them
// after it, and again while its rows are read. Only the first MaxKept are kept, the ones past
// them counted, so a statement that says a million things costs no more than a count.
class TServerNotes
{
  public:
    static constexpr std::size_t MaxKept = 100;

    void Add(AnsiString note);
    // A new statement: what was said before is dropped.
    void Start();
    // What was said since Start, in the order said; the number left out ends it.
    std::vector<AnsiString> Said() const;
    // How many things were said since Start, the ones left out too: what tells of new ones.
    std::size_t Count() const;

  private:
    mutable std::mutex mutex_;
    std::vector<AnsiString> notes_;
    std::size_t leftOut_ = 0;
};
