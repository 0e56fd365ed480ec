#pragma once

#include <functional>
#include <memory>

#include "core/client/TCallGate.h"
#include "core/client/TClientCursor.h"
#include "core/client/TStreamedRest.h"

// A cursor whose fetches pass its session's gate like every other call on that session. Where
// the session's next calls meet it (rest given: its rows hold the session while they stream, or
// it ends with the transaction), the one reading them may say what becomes of their rest then.
class TGatedCursor : public TClientCursor
{
  public:
    // lost makes the error of a fetch that found the session gone (the session closed); ended
    // runs in the gate when a fetch finds the rows' end.
    TGatedCursor(std::shared_ptr<TCallGate> gate, std::unique_ptr<TClientCursor> rows,
                 std::shared_ptr<TStreamedRest> rest, TStreamedRest::TKind kind,
                 std::function<EDatabaseError(const EDatabaseError&)> lost,
                 std::function<void()> ended);
    ~TGatedCursor() override;
    TGatedCursor(const TGatedCursor&) = delete;
    TGatedCursor& operator=(const TGatedCursor&) = delete;

    const std::vector<TColumnInfo>& Columns() const override { return rows_->Columns(); }
    bool Fetch(std::vector<TCellRef>& row) override;
    void WhenSessionWanted(std::function<void(TRestWanted)> deal, bool readsRest) override;
    void WhenLeft(std::function<void(const TLeftEnd&)> told) override
    {
        rows_->WhenLeft(std::move(told));
    }

  private:
    void Ended();

    std::shared_ptr<TCallGate> gate_;
    std::unique_ptr<TClientCursor> rows_;
    std::shared_ptr<TStreamedRest> rest_;
    TStreamedRest::TKind kind_;
    std::function<EDatabaseError(const EDatabaseError&)> lost_;
    std::function<void()> ended_;
};
