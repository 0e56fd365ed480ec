#pragma once

#include <memory>

#include "core/client/TCallGate.h"
#include "core/client/TClientCursor.h"
#include "core/client/TStreamedRest.h"

// A cursor whose fetches pass its session's gate like every other call on that session. Where
// its rows hold the session while they stream (rest given), the one reading them may say how
// their rest is read before the session's next call.
class TGatedCursor : public TClientCursor
{
  public:
    TGatedCursor(std::shared_ptr<TCallGate> gate, std::unique_ptr<TClientCursor> rows,
                 std::shared_ptr<TStreamedRest> rest = nullptr);
    ~TGatedCursor() override;
    TGatedCursor(const TGatedCursor&) = delete;
    TGatedCursor& operator=(const TGatedCursor&) = delete;

    const std::vector<TColumnInfo>& Columns() const override { return rows_->Columns(); }
    bool Fetch(std::vector<TCellRef>& row) override;
    void WhenSessionWanted(std::function<void()> read) override;
    void StopWhenLeft() override { rows_->StopWhenLeft(); }

  private:
    void Ended();

    std::shared_ptr<TCallGate> gate_;
    std::unique_ptr<TClientCursor> rows_;
    std::shared_ptr<TStreamedRest> rest_;
};
