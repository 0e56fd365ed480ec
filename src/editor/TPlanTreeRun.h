#pragma once

#include <functional>

#include "editor/TPlanTree.h"

class IBaseQuery;
class IUserPrompt;
class TManagedConnection;

// The plan of a statement as a tree on the servers that give one (Oracle, SQL Server, DB2):
// each server's own statements on a query made for the plan, then its rows read into a tree.
class TPlanTreeRun
{
  public:
    TPlanTreeRun(TManagedConnection& connection, IUserPrompt& prompt);

    // showPage is called once the rows are about to be read; a plan given up before (Oracle
    // without PLAN_TABLE, the user not wanting it) leaves the tree empty and calls nothing.
    void Show(const AnsiString& text, TPlanTree& tree, const std::function<void()>& showPage);

  private:
    TManagedConnection& connection_;
    IUserPrompt& prompt_;
};
