#pragma once

#include <memory>

#include "core/client/TCallGate.h"
#include "core/client/TClientCursor.h"

// A cursor whose fetches pass its session's gate like every other call on that session.
class TGatedCursor : public TClientCursor
{
  public:
    TGatedCursor(std::shared_ptr<TCallGate> gate, std::unique_ptr<TClientCursor> rows);

    const std::vector<TColumnInfo>& Columns() const override { return rows_->Columns(); }
    bool Fetch(std::vector<TCellRef>& row) override;

  private:
    std::shared_ptr<TCallGate> gate_;
    std::unique_ptr<TClientCursor> rows_;
};
