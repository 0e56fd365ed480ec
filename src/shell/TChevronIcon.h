#pragma once

#include <QIconEngine>

// The "»" a bar shows when its buttons do not all fit, drawn when it is painted in the button
// text colour of the theme in force, so that a theme change needs no new picture. A vertical
// bar's points down.
class TChevronIcon : public QIconEngine
{
  public:
    explicit TChevronIcon(Qt::Orientation orientation) : orientation_(orientation) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QString key() const override;
    QIconEngine* clone() const override;

  private:
    Qt::Orientation orientation_;
};
