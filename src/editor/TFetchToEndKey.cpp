#include "editor/TFetchToEndKey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>

TFetchToEndKey::TFetchToEndKey(QAbstractItemView* grid) : QObject(grid), grid_(grid)
{
    grid->installEventFilter(this);
}

bool TFetchToEndKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_End && key->modifiers().testFlag(Qt::ControlModifier))
            FetchToEnd();
    }
    // The grid itself then moves to what is now its last row.
    return QObject::eventFilter(watched, event);
}

void TFetchToEndKey::FetchToEnd()
{
    QAbstractItemModel* model = grid_->model();
    if (!model || !model->canFetchMore({}))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    while (model->canFetchMore({})) {
        model->fetchMore({});
        // Input waits: a click or key now would act on a result that is still growing.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QApplication::restoreOverrideCursor();
}
