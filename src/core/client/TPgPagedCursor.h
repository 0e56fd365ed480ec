#pragma once

#include <cstdint>
#include <memory>

#include "core/client/TPgCursor.h"

class TPgConnection;

// The rows of a query declared as a cursor on the server and fetched a page at a time: between
// pages the session runs other statements. Destroying it closes the server's cursor.
class TPgPagedCursor : public TClientCursor
{
  public:
    // name is the declared cursor of owner's session session, fetched pageRows at a time;
    // first is its first page; lifetime expires with owner. Its texts are Latin-1 when latin1.
    TPgPagedCursor(TPgConnection& owner, std::weak_ptr<const void> lifetime, AnsiString name,
                   std::uint64_t session, int pageRows, bool latin1, PgSupport::ResultPtr first);
    ~TPgPagedCursor() override;

    const std::vector<TColumnInfo>& Columns() const override { return page_->Columns(); }
    bool Fetch(std::vector<TCellRef>& row) override;

  private:
    void Turn(PgSupport::ResultPtr page);
    void End();

    TPgConnection& owner_;
    std::weak_ptr<const void> lifetime_;
    AnsiString name_;
    std::uint64_t session_;
    int pageRows_;
    bool latin1_;
    bool lastPage_; // the page read holds the last rows
    std::unique_ptr<TPgCursor> page_;
    bool ended_ = false;
};
