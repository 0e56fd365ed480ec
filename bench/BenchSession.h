#pragma once

#include <memory>
#include <string>

#include <QApplication>

#include "childwin/TSynEdit.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/client/TConnectParams.h"
#include "dialects/ISQL.h"
#include "editor/T_ChildSQL.h"

// What the window benchmarks share: the test PostgreSQL as the program's current connection,
// statements run on it, a schema with one big table, an SQL editor window.

// Opens the server (PostgreSQL or MariaDB) as the connect dialog would and makes it the
// current connection.
inline TManagedConnection* ConnectCurrent(const TConnectParams& params,
                                          TClientKind kind = TClientKind::PostgreSQL)
{
    const bool mariaDb = kind == TClientKind::MySQL;
    TDatabaseManager* manager = TDatabaseManager::Instance();
    auto* component = manager->Own(std::make_unique<TCustomConnection>(kind, params));
    component->Open();
    manager->AddConnection(component, Attributes(mariaDb ? ctype::MySQL : ctype::PostgreSQL,
                                                 mariaDb ? stype::MySQL : stype::PostgreSQL,
                                                 params.Server, params.User, params.Database));
    return manager->GetCurrent();
}

inline void Exec(TManagedConnection* connection, const AnsiString& sql)
{
    NewQuery(connection, false)->ExecSQL(sql);
}

// A fresh schema, first on the search path, holding big(id, name, amount, created) with ids
// 1 to rows.
inline void MakeBigTable(TManagedConnection* connection, const std::string& schema, int rows)
{
    Exec(connection, "SET client_min_messages = warning");
    Exec(connection, "DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    Exec(connection, "CREATE SCHEMA " + schema);
    Exec(connection, "SET search_path TO " + schema);
    Exec(connection, "CREATE TABLE big (id int PRIMARY KEY, name varchar(40), amount "
                     "numeric(12,2), created timestamp)");
    Exec(connection, "INSERT INTO big SELECT i, 'row number ' || i, i * 1.25, "
                     "timestamp '2020-01-01' + i * interval '1 minute' "
                     "FROM generate_series(1, " +
                         std::to_string(rows) + ") AS g(i)");
}

// An SQL editor window shown and active, holding the text with the caret at its start.
inline T_ChildSQL* OpenEditorWindow(TStatusBar** statusBar, const QString& text)
{
    T_ChildSQL* window = T_ChildWin::Create<T_ChildSQL>(nullptr, statusBar);
    window->resize(1000, 700);
    window->show();
    QApplication::setActiveWindow(window);
    window->Editor->setText(text);
    window->Editor->setCursorPosition(0, 0);
    window->Editor->setFocus();
    return window;
}
