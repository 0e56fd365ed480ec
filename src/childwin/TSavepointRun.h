#pragma once

#include <functional>

#include "childwin/TStatementRules.h"
#include "core/settings/ConnectionKinds.h"

class IBaseConnection;

// Work done inside the user's open transaction behind a savepoint, so that a failure takes
// back the work's own changes only and the user's earlier work stays.
class TSavepointRun
{
  public:
    TSavepointRun(IBaseConnection& connection, ServerType server);

    // A failure rolls back to the savepoint, or the whole transaction where none could be set
    // (the message then says so), and leaves with its type kept (a database error's codes,
    // position and lost connection). undoneNote, when given, is added to the message of a
    // failure undone back to the savepoint, telling what the work was.
    void Run(const std::function<void()>& work, const char* undoneNote = nullptr);

  private:
    // False when the server refused the statement; a lost session is raised.
    bool Quietly(const AnsiString& sql);

    IBaseConnection& connection_;
    TStatementRules::TSavepointSQL sql_;
};
