#pragma once

#include <QProxyStyle>

// The style every theme draws with: the desktop's or Fusion's, with the pictures a theme needs
// to stay readable on any background. A disabled button's picture is faded towards its
// background rather than drawn lighter (which on a dark background made it stand out more
// than an enabled one); the "»" of a bar too narrow for its buttons is drawn in the theme's
// button text colour, whichever theme is in force when it is painted, and so are a maximised
// child window's buttons in the menu bar, and a dialog button's picture that would not show
// on the theme's buttons; a message box's sign is made darker or lighter till it shows. The
// outlines of fields, buttons, boxes and check boxes stand out from what is around them as
// the accessibility guidelines ask (3:1): the style's own are a shade of the window colour,
// which on a dark theme hid an unchecked check box in a grid; a radio button's smoothed circle
// stands out all along, and its focus shows around its text.
class TThemeStyle : public QProxyStyle
{
    Q_OBJECT

  public:
    // How the base style draws an outline, in the window colour made darker by this much, and
    // how far it must stand out from what is around it.
    struct TOutline {
        int Darker;
        double Aim;
    };

    explicit TThemeStyle(const QString& base);

    // The name of the style it draws with.
    QString BaseName() const;

    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

  private:
    bool DrawsWithFusion() const;
    void DrawItemFocus(const QStyleOption& option, QPainter* painter) const;
    void DrawRadioCircle(const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const;
    // Draws with the option's palette made so that the outline the base style derives from it
    // stands out (on the selection, for a check box in a selected cell), and then as it was.
    template <class Draw>
    void Outlined(const QStyleOption* option, Draw draw, bool onSelection,
                  const TOutline& outline) const;
};
