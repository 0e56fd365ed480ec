#pragma once

#include <utility>

#include <QIcon>
#include <QIconEngine>

// How a picture is made to show in the theme in force: always drawn in the button text colour,
// so drawn only when its own colours do not stand out from the theme's buttons, or kept in its
// colours and made, as a whole, darker (on a light theme) or lighter (on a dark one) as little
// as it takes to stand out from the window.
enum class TTint { Always, WhereUnseen, Deepened };

// A picture drawn in the theme in force when it is painted; tinted, the shape of the given
// picture (where it is opaque) filled with the button text colour. The window buttons a
// maximised child window shows in the menu bar are black pictures, which do not show on a
// dark theme's bar; a dialog button's dark grey Close cross does not show on a dark theme's
// button, while its coloured pictures keep their colours where they show; a message box's red
// error sign is too light for a grey window.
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
