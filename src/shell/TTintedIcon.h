#pragma once

#include <utility>

#include <QIcon>
#include <QIconEngine>

// A picture drawn in one colour, the button text colour of the theme in force when it is
// painted: the shape of the given picture (where it is opaque) filled with that colour. The
// window buttons a maximised child window shows in the menu bar are black pictures, which do
// not show on a dark theme's bar.
class TTintedIcon : public QIconEngine
{
  public:
    explicit TTintedIcon(QIcon shape) : shape_(std::move(shape)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;

  private:
    QIcon shape_;
};
