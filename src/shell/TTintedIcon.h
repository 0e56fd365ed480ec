#pragma once

#include <utility>

#include <QIcon>
#include <QIconEngine>

// Whether a picture is always drawn tinted, or only when its own colours do not stand out
// from the theme's button colour.
enum class TTint { Always, WhereUnseen };

// A picture drawn in one colour, the button text colour of the theme in force when it is
// painted: the shape of the given picture (where it is opaque) filled with that colour. The
// window buttons a maximised child window shows in the menu bar are black pictures, which do
// not show on a dark theme's bar; a dialog button's dark grey Close cross does not show on a
// dark theme's button, while its coloured pictures keep their colours where they show.
class TTintedIcon : public QIconEngine
{
  public:
    explicit TTintedIcon(QIcon shape, TTint tint = TTint::Always)
        : shape_(std::move(shape)), tint_(tint)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;

  private:
    QIcon shape_;
    TTint tint_;
};
