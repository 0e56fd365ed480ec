#include "childwin/TStatusBar.h"

#include <QEvent>

#include "core/ui/TElidedLabel.h"

namespace
{
// Widths of panels 1 to 4; panel 0 follows the window and panel 5 takes what is left.
constexpr std::array<int, TStatusBar::PanelCount> InitialWidths{100, 55, 55, 110, 100, 0};
// The widest texts panels 1 to 4 usually show: the caret's column and line, a row count or a
// run's time, the typing mode.
const std::array<const char*, TStatusBar::PanelCount> UsualTexts{
    "", "X: 00000", "Y: 0000000", "Estim. Rows: 00000000", "Overwrite", ""};
// The pixels between two panels.
constexpr int PanelGap = 2;

// The width a panel needs to show the text whole.
int WidthFor(const QLabel* panel, const QString& text)
{
    const QMargins frame = panel->contentsMargins();
    return panel->fontMetrics().horizontalAdvance(text) + 2 * panel->margin() + frame.left() +
           frame.right() + 2 * panel->frameWidth() + 2;
}
} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName("StatusBar");
    // The panels lie in a row of their own, which cuts off at its right what it cannot hold:
    // a layout short of room would draw them over each other.
    row_ = new QWidget(this);
    row_->setObjectName("Panels");
    for (int index = 0; index < PanelCount; ++index) {
        auto* panel = new TElidedLabel(row_);
        panel->setObjectName(QString("Panel%1").arg(index));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panels_[index] = panel;
        widths_[index] = InitialWidths[index] > 0
                             ? std::max(InitialWidths[index], WidthFor(panel, UsualTexts[index]))
                             : 0;
    }
    row_->setMinimumHeight(panels_[0]->sizeHint().height());
    row_->installEventFilter(this);
    addWidget(row_, 1);
}

QLabel* TStatusBar::Panel(int index) const
{
    return panels_.at(index);
}

AnsiString TStatusBar::PanelText(int index) const
{
    return panels_.at(index)->FullText().toStdString();
}

void TStatusBar::SetPanelText(int index, const AnsiString& text)
{
    TElidedLabel* panel = panels_.at(index);
    panel->SetFullText(QString::fromStdString(text));
    const bool sized = index > 0 && InitialWidths[index] > 0;
    if (sized && WidthFor(panel, panel->FullText()) > widths_[index])
        SetPanelWidth(index, WidthFor(panel, panel->FullText()));
}

int TStatusBar::PanelWidth(int index) const
{
    return Panel(index)->width();
}

void TStatusBar::SetPanelWidth(int index, int width)
{
    widths_.at(index) = width;
    PlacePanels();
}

void TStatusBar::PlacePanels()
{
    int others = 0;
    for (int index = 1; index < PanelCount - 1; ++index)
        others += widths_[index] + PanelGap;
    widths_[0] = std::max(row_->width() - others - PanelGap, 100);
    int left = 0;
    for (int index = 0; index < PanelCount; ++index) {
        const int width =
            index == PanelCount - 1 ? std::max(row_->width() - left, 0) : widths_[index];
        panels_[index]->setGeometry(left, 0, width, row_->height());
        left += width + PanelGap;
    }
}

bool TStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == row_ && event->type() == QEvent::Resize)
        PlacePanels();
    return QStatusBar::eventFilter(watched, event);
}

QSize TStatusBar::minimumSizeHint() const
{
    return QSize(0, QStatusBar::minimumSizeHint().height());
}

void TStatusBar::BeginUpdate()
{
    setUpdatesEnabled(false);
}

// Enabling updates schedules one paint of the whole bar. A synchronous repaint here would
// nest a paint inside the editor's own paint (a caret move signalled while it paints), which
// crashes on a real display.
void TStatusBar::EndUpdate()
{
    setUpdatesEnabled(true);
}
