#pragma once

#include <memory>

#include "core/client/TMyCursor.h"
#include "core/client/TMyLibrary.h"
#include "core/client/TServerNotes.h"

// The rows of a statement run as text: fetched one at a time with mysql_use_result, cells
// pointing into the library's row.
class TMyTextCursor : public TMyCursor
{
  public:
    // A null result makes the cursor of a statement without rows. notes hears what the statement
    // says after the rows (its warnings, further results).
    TMyTextCursor(MYSQL* mysql, TMyResult result, TMyResultSlot* slot,
                  std::shared_ptr<TServerNotes> notes);
    ~TMyTextCursor() override;

  protected:
    bool FetchRow(std::vector<TCellRef>& row) override;
    std::function<TLeftEnd()> ReleaseOfResult() noexcept override;

  private:
    MYSQL* mysql_;
    TMyResult result_;
    std::shared_ptr<TServerNotes> notes_;
    std::vector<bool> isBit_;
    std::vector<AnsiString> bitTexts_; // BIT cells come as bytes: their digits live here
};
