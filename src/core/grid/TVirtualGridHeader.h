#pragma once

#include <QHeaderView>

class QStyleOptionHeader;

// The header of a grid: every section's background in the current theme's colour, framed like
// a button (sunken while held down); the style paints the caption and the sort arrow on it. A
// caption wider than its section ends in an ellipsis and shows whole in the tool tip.
class TVirtualGridHeader : public QHeaderView
{
    Q_OBJECT

  public:
    enum THeaderStyle { hsFlatButtons, hsThickButtons };

    explicit TVirtualGridHeader(QWidget* parent = nullptr);

    THeaderStyle Style() const { return m_style; }
    void SetStyle(THeaderStyle style);

    // The one place the header takes its colour from. Themes install their colours as the
    // application palette, so a theme change repaints the header through the palette change.
    QBrush ThemeBackground() const;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;

  private:
    // The section's caption as it fits the room its frame leaves, an ellipsis ending a cut one.
    QString FittedCaption(int logicalIndex) const;
    QRect CaptionRect(int logicalIndex, const QRect& section) const;
    QRect PaintFrame(QPainter* painter, const QRect& rect, bool pressed) const;
    int FrameWidth() const { return m_style == hsFlatButtons ? 1 : 2; }

    THeaderStyle m_style = hsFlatButtons;
};
