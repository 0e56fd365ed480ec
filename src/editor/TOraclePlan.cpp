/*
 * Gets an Oracle execution plan: checks that the current user owns a PLAN_TABLE, creates one after
 * asking, clears this program's earlier rows, runs EXPLAIN PLAN under a fixed statement id and
 * opens the query that reads the plan back. Every step runs through TStatementWait on the one
 * query object, which the caller reads afterwards.
 */
#include "editor/TOraclePlan.h"

#include "childwin/IUserPrompt.h"
#include "core/access/IBaseQuery.h"
#include "core/text/TextRoutines.h"
#include "core/ui/TStatementWait.h"
#include "editor/TPlanRows.h"

namespace
{

// The delete, the explain and the reading query all use this same quoted id, so they touch the
// same rows.
const AnsiString Tag = AnsiString("'") + TPlanRows::StatementTag + "'";

// connect by walks from the root step, id 0, down through parent_id within this statement id; a
// null parent_id reads as 0.
const AnsiString PlanQuery =
    "select distinct id, nvl(parent_id, 0) parent, statement_id, operation||' '||decode(options, "
    "null, null, '(' || options || ') ')|| object_type query_plan, object_name, cost, bytes from "
    "plan_table connect by prior id = parent_id and statement_id = " +
    Tag + " start with id = 0 order by parent, id";

} // namespace

bool TOraclePlan::Open(IBaseQuery& plan, const AnsiString& text, const AnsiString& currentUser,
                       IUserPrompt& prompt)
{
    if (!HasPlanTable(plan, currentUser)) {
        if (!prompt.Confirm("Table 'PLAN_TABLE' does not exist\n\nDo you want to create this "
                            "table\nand view the execution plan?",
                            "Question", IUserPrompt::TButtons::YesNo))
            return false;
        TStatementWait::ExecSQL(plan, CreatePlanTable);
    }
    // Clearing before explaining keeps rows of an earlier plan under the same id from mixing into
    // the new tree.
    TStatementWait::ExecSQL(plan, "DELETE FROM PLAN_TABLE WHERE STATEMENT_ID = " + Tag);
    TStatementWait::ExecSQL(plan, "explain plan SET STATEMENT_ID = " + Tag + " for " + text);
    TStatementWait::Open(plan, PlanQuery);
    return true;
}

bool TOraclePlan::HasPlanTable(IBaseQuery& plan, const AnsiString& currentUser)
{
    // The user name goes through QuoteSQLString before it is put in the literal; any row found
    // means the table exists.
    TStatementWait::Open(plan, "SELECT * FROM SYS.ALL_ALL_TABLES WHERE TABLE_NAME = 'PLAN_TABLE' "
                               "AND OWNER = '" +
                                   QuoteSQLString(currentUser) + "'");
    return !plan.Eof();
}
