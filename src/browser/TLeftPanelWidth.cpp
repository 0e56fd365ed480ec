/*
 * Remembers the left panel's width, taken from each handle drag or from Restore. Apply hands that
 * width to the splitter again.
 */
#include "browser/TLeftPanelWidth.h"

#include <QSplitter>

#include "core/ui/TSplitterPanes.h"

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
    TSplitterPanes::SetFirst(*splitter_, width_);
}
