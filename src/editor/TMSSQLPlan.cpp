#include "editor/TMSSQLPlan.h"

#include "core/access/IBaseQuery.h"
#include "core/ui/TStatementWait.h"

void TMSSQLPlan::Show(IBaseQuery& plan, const AnsiString& text, const std::function<void()>& build)
{
    TStatementWait::ExecSQL(plan, "SET SHOWPLAN_ALL ON");
    try {
        TStatementWait::Open(plan, text);
        build();
    } catch (...) {
        // The failure is what the user must read; a session that cannot take this either
        // tells so on its next statement.
        try {
            TStatementWait::ExecSQL(plan, "SET SHOWPLAN_ALL OFF");
        } catch (const std::exception&) {
        }
        throw;
    }
    TStatementWait::ExecSQL(plan, "SET SHOWPLAN_ALL OFF");
}
