/*
 * Shows DB2's plan of a statement through the explain tables. Show first makes whichever tables
 * are missing and remembers their names. It then clears this program's earlier rows, runs EXPLAIN
 * PLAN under the program's query number and tag, opens the plan query and lets the caller's build
 * read it. The tables it made are dropped afterwards in reverse order, on failure as on success.
 * Tables that were already there stay, and rows other than this program's are left as they are.
 */
#include "editor/TDB2Plan.h"

#include <ranges>

#include "core/EDatabaseError.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/ui/TStatementWait.h"
#include "editor/TDB2ExplainTables.h"
#include "editor/TPlanRows.h"

namespace
{

// Picks out this program's statements. QUERYNO and QUERYTAG must both match, so a statement
// explained with another number or tag is left alone.
const AnsiString OwnStatement = "QUERYNO = " + std::to_string(TPlanRows::QueryNumber) +
                                " AND QUERYTAG = '" + TPlanRows::StatementTag + "'";

// A statement of the instance I: the instance key without SOURCE_VERSION, which the older
// layout lacks; the explain time alone tells instances apart.
const AnsiString OfInstance = "S.EXPLAIN_REQUESTER = I.EXPLAIN_REQUESTER AND "
                              "S.EXPLAIN_TIME = I.EXPLAIN_TIME AND S.SOURCE_NAME = I.SOURCE_NAME "
                              "AND S.SOURCE_SCHEMA = I.SOURCE_SCHEMA";

// Rows come in OPERATOR_ID order. The stream leaving an operator gives its parent, which is null
// where no stream leaves it, through the left join. A stream into the operator whose SOURCE_ID is
// -1 names the object it reads. Only plan-level ('P') statements are taken.
const AnsiString PlanQuery =
    "SELECT OPERATOR_ID id, S.TARGET_ID parent, OPERATOR_TYPE,   RTRIM(OBJ.OBJECT_SCHEMA) || '.' "
    "|| RTRIM(OBJ.OBJECT_NAME) OBJECT_NAME, \tS.COLUMN_COUNT, O.TOTAL_COST, IO_COST, CPU_COST, "
    "FIRST_ROW_COST FROM ((( EXPLAIN_OPERATOR O JOIN     EXPLAIN_STATEMENT STMT     ON O.STMTNO = "
    "STMT.STMTNO     AND O.EXPLAIN_REQUESTER = STMT.EXPLAIN_REQUESTER     AND O.EXPLAIN_TIME = "
    "STMT.EXPLAIN_TIME     AND O.SOURCE_NAME = STMT.SOURCE_NAME     AND O.SOURCE_SCHEMA = "
    "STMT.SOURCE_SCHEMA     AND O.EXPLAIN_LEVEL = STMT.EXPLAIN_LEVEL     AND O.STMTNO = "
    "STMT.STMTNO     AND O.SECTNO = STMT.SECTNO     AND STMT.EXPLAIN_LEVEL = 'P'     AND "
    "STMT.QUERYTAG = 'Quendralith'     AND STMT.QUERYNO >= 666     AND STMT.QUERYNO <= 666) LEFT "
    "JOIN     EXPLAIN_STREAM S     ON O.OPERATOR_ID = S.SOURCE_ID     AND O.STMTNO = S.STMTNO     "
    "AND O.EXPLAIN_REQUESTER = S.EXPLAIN_REQUESTER     AND O.EXPLAIN_TIME = S.EXPLAIN_TIME     "
    "AND O.SOURCE_NAME = S.SOURCE_NAME     AND O.SOURCE_SCHEMA = S.SOURCE_SCHEMA     AND "
    "O.EXPLAIN_LEVEL = S.EXPLAIN_LEVEL     AND O.STMTNO = S.STMTNO     AND O.SECTNO = S.SECTNO) "
    "LEFT JOIN     EXPLAIN_STREAM OBJ     ON S.SOURCE_ID = OBJ.TARGET_ID     AND OBJ.SOURCE_ID = "
    "-1     AND S.EXPLAIN_REQUESTER = OBJ.EXPLAIN_REQUESTER     AND S.EXPLAIN_TIME = "
    "OBJ.EXPLAIN_TIME     AND S.SOURCE_NAME = OBJ.SOURCE_NAME     AND S.SOURCE_SCHEMA = "
    "OBJ.SOURCE_SCHEMA     AND S.EXPLAIN_LEVEL = OBJ.EXPLAIN_LEVEL     AND S.STMTNO = OBJ.STMTNO  "
    "   AND S.SECTNO = OBJ.SECTNO) ORDER BY OPERATOR_ID";

} // namespace

void TDB2Plan::Show(IBaseConnection& connection, IBaseQuery& plan, const AnsiString& text,
                    const std::function<void()>& build)
{
    const std::vector<AnsiString> created = CreateMissingTables(connection, plan);
    try {
        // Earlier rows go first, so the plan query finds only this explain's operators under the
        // shared number and tag.
        for (const AnsiString& statement : DeleteOwnRows())
            TStatementWait::ExecSQL(plan, statement);
        TStatementWait::ExecSQL(
            plan, "EXPLAIN PLAN SET QUERYNO = " + std::to_string(TPlanRows::QueryNumber) +
                      " SET QUERYTAG = '" + TPlanRows::StatementTag + "' FOR " + text);
        TStatementWait::Open(plan, PlanQuery);
        build();
    } catch (...) {
        // The failure is what the user must read; the tables go all the same where they can.
        try {
            // A failing drop is swallowed, so the rethrow below carries the original error and not
            // the drop's.
            DropTables(plan, created);
        } catch (const std::exception&) {
        }
        throw;
    }
    // The drop comes only after build has read the rows, because the plan lives in these tables.
    DropTables(plan, created);
}

std::vector<AnsiString> TDB2Plan::DeleteOwnRows()
{
    // The instance delete runs first, while its statements are still there to show it holds
    // nothing but this program's. Run after the statement delete, its first EXISTS would find
    // nothing and the instance would stay.
    return {"DELETE FROM EXPLAIN_INSTANCE I WHERE EXISTS (SELECT 1 FROM EXPLAIN_STATEMENT S "
            "WHERE " +
                OfInstance + " AND " + OwnStatement +
                ") AND NOT EXISTS (SELECT 1 FROM EXPLAIN_STATEMENT S WHERE " + OfInstance +
                " AND NOT (" + OwnStatement + "))",
            "DELETE FROM EXPLAIN_STATEMENT WHERE " + OwnStatement,
            "DELETE FROM ADVISE_INDEX WHERE " + OwnStatement};
}

std::vector<AnsiString> TDB2Plan::CreateMissingTables(IBaseConnection& connection, IBaseQuery& plan)
{
    std::vector<AnsiString> created;
    for (const TDB2ExplainTables::TTable& table :
         TDB2ExplainTables::Tables(connection.ServerVersionAtLeast(8, 1))) {
        try {
            TStatementWait::ExecSQL(plan, table.Create);
        } catch (const EDatabaseError& error) {
            // A lost connection is passed on. Any other failure is taken to mean the table exists,
            // and the tables after it are not tried.
            if (error.ConnectionLost)
                throw;
            break;
        }
        created.push_back(table.Name);
    }
    return created;
}

void TDB2Plan::DropTables(IBaseQuery& plan, const std::vector<AnsiString>& created)
{
    // Reverse order drops each table before the tables it refers to, as its foreign keys require.
    for (const AnsiString& name : std::views::reverse(created))
        TStatementWait::ExecSQL(plan, "DROP TABLE " + name);
}
