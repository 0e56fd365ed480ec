#pragma once

#include "core/client/TCallRows.h"
#include "core/data/TDataSet.h"
#include "core/data/TParams.h"

class TCustomConnection;

// A call of a stored procedure or function on a connection. Prepare lists its parameters
// as the server describes them; preparing the same procedure again keeps the values set for
// the parameters it still has. ExecProc sends the input values and brings the output values
// back into the list.
class TSQLStoredProc : public TDataSet
{
  public:
    explicit TSQLStoredProc(TCustomConnection& connection);

    AnsiString StoredProcName;
    TParams& Params() { return params_; }

    void Prepare();
    void ExecProc();
    void BreakExec();

    // The rows the last call returned (TClientConnection::CallRows).
    const TCallRows& ReturnedRows() const { return returnedRows_; }
    int ErrorLine() const { return errorLine_; }
    int ErrorColumn() const { return errorColumn_; }

  private:
    TCustomConnection& connection_;
    TParams params_;
    AnsiString preparedName_;
    TCallRows returnedRows_;
    int errorLine_ = -1;
    int errorColumn_ = -1;
};
