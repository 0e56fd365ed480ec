#pragma once

#include <QAbstractItemModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QToolBar>

#include "browser/T_ChildTables.h"
#include "shell/TMainForm.h"
#include "support/ScreenClick.h"
#include "ui_T_ChildTables.h"

// The tables window as the user reaches it: opened from the main tool bar, its list of tables
// as shown, refreshed from its own bar.
namespace ShownTables
{
inline T_ChildTables* OpenFromToolBar(TMainForm& form)
{
    auto* bar = form.findChild<QToolBar*>("StandardToolBar");
    ScreenClick::ClickButtonOf(bar, form.findChild<QAction*>("actTables"));
    const QList<QMdiSubWindow*> windows = form.MDIArea()->subWindowList(QMdiArea::CreationOrder);
    return windows.isEmpty() ? nullptr : qobject_cast<T_ChildTables*>(windows.last());
}

inline QStringList Listed(T_ChildTables* window)
{
    QStringList names;
    QAbstractItemModel* rows = window->ui->TablesList->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        names << rows->index(row, 0).data(Qt::DisplayRole).toString();
    return names;
}

inline void Refresh(T_ChildTables* window)
{
    ScreenClick::ClickButtonOf(window->findChild<QWidget*>("TBXToolbarTables"),
                               window->actRefreshTables);
}
} // namespace ShownTables
