#include "browser/TLeftPanelWidth.h"

#include <algorithm>

#include <QSplitter>

TLeftPanelWidth::TLeftPanelWidth(QSplitter* splitter, QWidget* leftPanel)
    : QObject(splitter), splitter_(splitter)
{
    connect(splitter, &QSplitter::splitterMoved, this,
            [this, leftPanel] { width_ = leftPanel->width(); });
}

void TLeftPanelWidth::Restore(std::optional<int> stored)
{
    if (stored)
        width_ = *stored;
}

void TLeftPanelWidth::Apply() const
{
    const int width = std::max(splitter_->width(), width_ + 1);
    splitter_->setSizes({width_, width - width_});
}
