#include "childwin/TStatusBar.h"

#include <QLabel>

namespace
{
// Widths of panels 1 to 4; panel 0 follows the window and panel 5 takes what is left.
constexpr std::array<int, TStatusBar::PanelCount> InitialWidths{100, 55, 55, 110, 100, 0};
// The widest texts panels 1 to 4 usually show: the caret's column and line, a row count or a
// run's time, the typing mode.
const std::array<const char*, TStatusBar::PanelCount> UsualTexts{
    "", "X: 00000", "Y: 0000000", "Estim. Rows: 00000000", "Overwrite", ""};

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
    for (int index = 0; index < PanelCount; ++index) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QString("Panel%1").arg(index));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panels_[index] = panel;
        if (InitialWidths[index] > 0)
            SetPanelWidth(index,
                          std::max(InitialWidths[index], WidthFor(panel, UsualTexts[index])));
        addWidget(panel, index == PanelCount - 1 ? 1 : 0);
    }
}

AnsiString TStatusBar::PanelText(int index) const
{
    return Panel(index)->text().toStdString();
}

void TStatusBar::SetPanelText(int index, const AnsiString& text)
{
    QLabel* panel = Panel(index);
    panel->setText(QString::fromStdString(text));
    const bool sized = index > 0 && InitialWidths[index] > 0;
    if (sized && WidthFor(panel, panel->text()) > panel->width()) {
        SetPanelWidth(index, WidthFor(panel, panel->text()));
        FitFirstPanel(windowWidth_);
    }
}

int TStatusBar::Growth() const
{
    int growth = 0;
    for (int index = 1; index < PanelCount; ++index)
        if (InitialWidths[index] > 0)
            growth += Panel(index)->width() - InitialWidths[index];
    return growth;
}

void TStatusBar::FitFirstPanel(int windowWidth)
{
    windowWidth_ = windowWidth;
    if (windowWidth_ > 0)
        SetPanelWidth(0, std::max(windowWidth_ - 310 - Growth(), 100));
}

int TStatusBar::PanelWidth(int index) const
{
    return Panel(index)->width();
}

void TStatusBar::SetPanelWidth(int index, int width)
{
    Panel(index)->setFixedWidth(width);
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
