/*
 * Oracle query: opening cuts the final semicolon and clears the local sort, executing only cuts
 * it, and errors are read back from the query.
 */
#include "core/access/TQueryOracle.h"

TQueryOracle::TQueryOracle(TCustomConnection* connection, bool editable)
    : TQueryBackend(editable), Query(std::make_unique<TSQLQuery>(*connection))
{
    UpdateObject = Bind(*Query);
}

TQueryOracle::~TQueryOracle()
{
    // The update object is released before the query it is bound to.
    UpdateObject.reset();
    Query.reset();
}

bool TQueryOracle::Open(AnsiString sql)
{
    return OpenStatement(*Query, std::move(sql),
                         {.CutFinalSemicolon = true, .ClearIndexFieldNames = true});
}

int TQueryOracle::ExecSQL(AnsiString sql)
{
    return ExecuteStatement(*Query, std::move(sql), {.CutFinalSemicolon = true});
}

void TQueryOracle::BreakExec()
{
    Query->BreakExec();
}

void TQueryOracle::GetErrorPos(int& line, int& column)
{
    line = Query->ErrorLine();
    column = Query->ErrorColumn();
}
