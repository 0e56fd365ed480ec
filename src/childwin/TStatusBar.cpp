#include "childwin/TStatusBar.h"

#include <QLabel>

namespace
{
// Widths of panels 1 to 4; panel 0 follows the window and panel 5 takes what is left.
constexpr std::array<int, TStatusBar::PanelCount> InitialWidths{100, 55, 55, 110, 100, 0};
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
            SetPanelWidth(index, InitialWidths[index]);
        addWidget(panel, index == PanelCount - 1 ? 1 : 0);
    }
}

AnsiString TStatusBar::PanelText(int index) const
{
    return Panel(index)->text().toStdString();
}

void TStatusBar::SetPanelText(int index, const AnsiString& text)
{
    Panel(index)->setText(QString::fromStdString(text));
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
