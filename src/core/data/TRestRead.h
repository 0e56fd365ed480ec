#pragma once

#include <optional>

#include "core/AnsiString.h"

class TDataSet;

// The rest of a data set's result read because another call wants its session: while it is read
// (on that call's thread) the wait of that call tells how many rows are read and may stop it;
// the rows read show in the data set's views once the wait has ended, on their thread.
class TRestRead
{
  public:
    // While it lives, data reads the rest of its result on this thread.
    explicit TRestRead(TDataSet& data);
    ~TRestRead();
    TRestRead(const TRestRead&) = delete;
    TRestRead& operator=(const TRestRead&) = delete;

    // Whether the user stopped this read.
    bool Stopped() const;

    // The rows read so far by the data set reading now; none while none reads. From the views'
    // thread.
    static std::optional<int> RowsReadNow();
    // Marks the read under way stopped by the user (its statement is then stopped on the
    // server); false when none is under way.
    static bool StopNow();
    // On the views' thread: the data sets that read rows meanwhile show them.
    static void ShowRowsRead();
    // On any thread: data has something to tell its views once the wait under way has ended.
    static void AwaitShow(TDataSet& data);
    // A data set closed or gone has nothing left to show.
    static void Forget(const TDataSet& data);

  private:
    TDataSet& data_;
};
