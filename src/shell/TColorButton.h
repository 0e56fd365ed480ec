#pragma once

#include <QToolButton>

#include "core/text/ColorValues.h"

class QMenu;

// A flat button showing a colour in a frame that stands out in the theme in force; its drop-down
// offers the basic colours, the desktop's own colours, optionally "None", and "More..." for any
// other colour.
class TColorButton : public QToolButton
{
    Q_OBJECT

  public:
    explicit TColorButton(QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // Puts "None" (no colour) at the top of the drop-down.
    void SetNoneEntry(bool offered);

  signals:
    void ColorChanged(TColor color);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void FillMenu();
    void AddEntry(const QString& caption, TColor color);
    void ChooseMore();

    QMenu* menu_ = nullptr;
    TColor color_ = Colors::clNone;
    bool noneOffered_ = false;
};
