/*
 * Runs a server's explain statements on a fresh query of the connection and reads the resulting
 * rows into the caller's tree.
 */
#include "editor/TPlanTreeRun.h"

#include "core/access/AccessFactories.h"
#include "core/access/TManagedConnection.h"
#include "dialects/ISQL.h"
#include "editor/TDB2Plan.h"
#include "editor/TMSSQLPlan.h"
#include "editor/TOraclePlan.h"
#include "editor/TPlanRows.h"

TPlanTreeRun::TPlanTreeRun(TManagedConnection& connection, IUserPrompt& prompt)
    : connection_(connection), prompt_(prompt)
{
}

void TPlanTreeRun::Show(const AnsiString& text, TPlanTree& tree,
                        const std::function<void()>& showPage)
{
    const std::shared_ptr<IBaseQuery> plan = NewQuery(&connection_, false);
    const ServerType server = connection_.GetServerType();
    // The lambda holds references to locals, so the SQL Server and DB2 paths must call it before
    // their Show returns. showPage runs before the first row is read.
    const auto build = [&] {
        showPage();
        TPlanRows::Build(server, *plan, tree);
    };
    switch (server) {
    case stype::Oracle:
        if (TOraclePlan::Open(*plan, text, connection_.SQL->CurrentUser, prompt_))
            build();
        break;
    case stype::MSSQL:
        TMSSQLPlan::Show(*plan, text, build);
        break;
    case stype::DB2:
        TDB2Plan::Show(*connection_.Connection, *plan, text, build);
        break;
    // Other servers give no plan: the tree stays as passed, and showPage is not called.
    default:
        break;
    }
}
