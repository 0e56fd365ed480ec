#pragma once

#include <memory>

#include "childwin/T_ChildWin.h"

class IBaseQuery;
class QAction;
namespace Ui
{
class T_ChildUsers;
}

// The users (owners, schemas, logins as the server has them) of the connection, every field
// of the dialect's users query a column of the grid.
class T_ChildUsers : public T_ChildWin
{
    Q_OBJECT

  public:
    T_ChildUsers(QWidget* owner, TStatusBar* const* statusBar);
    ~T_ChildUsers() override;

    void actRefreshExecute();

    std::shared_ptr<IBaseQuery> UsersQuery;
    std::unique_ptr<Ui::T_ChildUsers> ui;
    QAction* actRefresh = nullptr;
};

// The main window's factory of the users window.
T_ChildWin* CreateChildUsers(QWidget* owner, TStatusBar* const* statusBar);
