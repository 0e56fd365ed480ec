#include "childwin/TSavepointRun.h"

#include "core/EDatabaseError.h"
#include "core/access/IBaseConnection.h"
#include "core/ui/TStatementWait.h"

TSavepointRun::TSavepointRun(IBaseConnection& connection, ServerType server)
    : connection_(connection), sql_(TStatementRules::SavepointSQL(server))
{
}

void TSavepointRun::Run(const std::function<void()>& work, const char* undoneNote)
{
    const bool savepoint = Quietly(sql_.Set);
    try {
        work();
        if (savepoint && !sql_.Release.empty())
            TStatementWait::Run([&] { connection_.Execute(sql_.Release); });
    } catch (const std::exception& error) {
        // A lost session ended the transaction already; its error says so.
        if (!connection_.InTransaction())
            throw;
        if (!(savepoint && Quietly(sql_.RollbackTo))) {
            TStatementWait::Run([&] { connection_.RollbackQuietly(); });
            EDatabaseError::RethrowWithMessage(error.what() +
                                               AnsiString(TStatementRules::NoSavepointNote));
        }
        if (!sql_.Release.empty())
            // Each failed run would otherwise leave one more savepoint in the transaction.
            Quietly(sql_.Release);
        if (undoneNote)
            EDatabaseError::RethrowWithMessage(error.what() + AnsiString(undoneNote));
        if (const auto* failure = dynamic_cast<const EDatabaseError*>(&error);
            failure && failure->Cancelled)
            throw failure->WithMessage(failure->Message() + TStatementRules::CancelledKeptOpenNote);
        throw;
    }
}

bool TSavepointRun::Quietly(const AnsiString& sql)
{
    try {
        TStatementWait::Run([&] { connection_.Execute(sql); });
        return true;
    } catch (const EDatabaseError& error) {
        // A lost session took the transaction with it: the user must hear of that.
        if (error.ConnectionLost)
            throw;
        return false;
    } catch (const std::exception&) {
        return false;
    }
}
