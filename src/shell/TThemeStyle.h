#pragma once

#include <QProxyStyle>

// The style every theme draws with: the desktop's or Fusion's, with the pictures a theme needs
// to stay readable on any background. A disabled button's picture is faded towards its
// background rather than drawn lighter (which on a dark background made it stand out more
// than an enabled one); the "»" of a bar too narrow for its buttons is drawn in the theme's
// button text colour, whichever theme is in force when it is painted.
class TThemeStyle : public QProxyStyle
{
    Q_OBJECT

  public:
    explicit TThemeStyle(const QString& base);

    // The name of the style it draws with.
    QString BaseName() const;

    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                const QStyleOption* option) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override;
};
