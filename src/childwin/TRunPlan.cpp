#include "childwin/TRunPlan.h"

namespace
{

using TKind = TStatement::TKind;

TRunPlan::TFrame FrameOf(TRunPlan::TRoad road)
{
    switch (road) {
    case TRunPlan::TRoad::Outside:
        return TRunPlan::TFrame::Own;
    case TRunPlan::TRoad::UsersTransaction:
        return TRunPlan::TFrame::Users;
    default:
        return TRunPlan::TFrame::Session;
    }
}

} // namespace

TRunPlan TRunPlan::Of(const TStatement& statement, TRoad road)
{
    TRunPlan plan;
    plan.Refresh = statement.Refetchable();
    plan.Frame = FrameOf(road);
    const TKind kind = statement.Kind();
    switch (kind) {
    case TKind::Command:
        plan.Frame = TFrame::Typed;
        plan.Count = TCount::None;
        plan.Rows = TRows::None;
        return plan;
    case TKind::Query:
        if (plan.Frame == TFrame::Own)
            plan.Frame = TFrame::Session;
        plan.Count = TCount::None;
        return plan;
    case TKind::Change:
        plan.Rows = TRows::ReadWhole;
        plan.Count = statement.Server() == stype::PostgreSQL && statement.WrittenAsQuery()
                         ? TCount::SessionCounters
                         : TCount::AfterRows;
        break;
    case TKind::ProgramUnit:
        if (!statement.SelectableBlock())
            plan.Rows = TRows::None;
        break;
    case TKind::Other:
        // A MariaDB procedure may fail after the rows it sent: they are read whole first, as the
        // server's client does, so that its transaction ends as the whole call did.
        if (statement.Server() == stype::MySQL && statement.CallsProcedure())
            plan.Rows = TRows::ReadWhole;
        break;
    default:
        break;
    }
    // The question before starts nothing and releases no lock: it is asked wherever the user has
    // no transaction open, as typed too; inside one the statement runs unasked, as the user's
    // other work does.
    plan.AsksBefore = statement.AsksBeforeRun() && road != TRoad::UsersTransaction;
    plan.AsksRows = plan.Frame == TFrame::Own && !statement.CommitsAtOnce();
    return plan;
}

TRunPlan TRunPlan::OfScript(const TStatement& whole, TRoad road)
{
    TRunPlan plan;
    plan.Frame = FrameOf(road);
    plan.AsksRows = plan.Frame == TFrame::Own && !whole.CommitsAtOnce();
    return plan;
}
