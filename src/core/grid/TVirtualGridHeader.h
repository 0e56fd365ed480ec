#pragma once

#include <QHeaderView>

// The header of a grid: every section's background in the current theme's colour, framed like
// a button (sunken while held down); the style paints the caption and the sort arrow on it.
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

  private:
    QRect PaintFrame(QPainter* painter, const QRect& rect, bool pressed) const;

    THeaderStyle m_style = hsFlatButtons;
};
