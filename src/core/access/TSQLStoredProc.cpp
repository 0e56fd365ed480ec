/*
 * Calls a stored procedure by name through the connection's client. Prepare replaces the parameter
 * list with the server's description and carries over non-null values when the same name is
 * prepared again. ExecProc sends the list, keeps the rows the call returned, and copies output,
 * in-out and result values back. A failing call records the server's error line and column, then
 * rethrows.
 */
#include "core/access/TSQLStoredProc.h"

#include "core/EDatabaseError.h"
#include "core/access/TCustomConnection.h"

namespace
{

bool ReturnsValue(TParamDirection direction)
{
    return direction == pdOutput || direction == pdInputOutput || direction == pdResult;
}

} // namespace

TSQLStoredProc::TSQLStoredProc(TCustomConnection& connection) : connection_(connection) {}

void TSQLStoredProc::Prepare()
{
    const std::vector<TClientParam> described =
        connection_.Client().DescribeProcedure(StoredProcName);
    // Values typed between two preparations of one call are the ones it is to run with.
    const TParams set = StoredProcName == preparedName_ ? params_ : TParams();
    params_.Clear();
    for (const TClientParam& param : described) {
        TParam& created = params_.CreateParam(param.Type, param.Name, param.Direction);
        if (const TParam* old = set.FindParam(param.Name); old && !old->IsNull())
            created.SetValue(old->Value());
    }
    preparedName_ = StoredProcName;
}

void TSQLStoredProc::ExecProc()
{
    Close();
    std::vector<TClientParam> call;
    for (int i = 0; i < params_.Count(); ++i) {
        const TParam& param = params_[i];
        call.push_back({param.Name, param.DataType, param.ParamType, param.Value()});
    }
    errorLine_ = errorColumn_ = -1;
    returnedRows_ = {};
    try {
        connection_.Client().CallProcedure(StoredProcName, call);
        returnedRows_ = connection_.Client().CallRows();
    } catch (const EDatabaseError& e) {
        errorLine_ = e.Line;
        errorColumn_ = e.Column;
        throw;
    }
    // Values come back by index from the call vector; input-only parameters keep what was set.
    for (int i = 0; i < params_.Count() && size_t(i) < call.size(); ++i)
        if (ReturnsValue(params_[i].ParamType))
            params_[i].SetValue(call[size_t(i)].Value);
}

void TSQLStoredProc::BreakExec()
{
    connection_.Client().Cancel();
}
