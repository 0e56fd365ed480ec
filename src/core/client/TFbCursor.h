#pragma once

#include <memory>

#include "core/client/TClientCursor.h"
#include "core/client/TFbStatement.h"
#include "core/client/TFbTransaction.h"

class TFbConnection;

// The rows of an executed Firebird statement. A cursor opened outside an explicit transaction
// owns its read-committed transaction and commits it when the rows end or the cursor goes.
// A statement that is no cursor (EXECUTE PROCEDURE, RETURNING) gives its one row, read and
// committed at once.
class TFbCursor : public TClientCursor
{
  public:
    TFbCursor(TFbConnection& owner, std::unique_ptr<TFbStatement> statement,
              std::unique_ptr<TFbTransaction> ownTransaction);
    ~TFbCursor() override;

    const std::vector<TColumnInfo>& Columns() const override { return statement_->Columns(); }
    bool Fetch(std::vector<TCellRef>& row) override;
    // Ends the cursor because its connection closes; a later Fetch reports that.
    void Discard();

  private:
    bool FetchFromServer(std::vector<TCellRef>& row);
    void Finish();
    void Detach();

    TFbConnection* owner_;
    std::unique_ptr<TFbStatement> statement_;
    std::unique_ptr<TFbTransaction> own_;
    AnsiString scratch_;
    std::vector<TCellRef> singleRow_;
    bool hasSingleRow_ = false;
    bool finished_ = false;
    bool discarded_ = false;
};
