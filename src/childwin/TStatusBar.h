#pragma once

#include <array>

#include <QStatusBar>

#include "core/AnsiString.h"

class QLabel;

// The main window's status bar: six text panels side by side. Panel 0 belongs to the main
// window, panels 1 to 4 to the active child window; nothing writes panel 5.
class TStatusBar : public QStatusBar
{
    Q_OBJECT

  public:
    static constexpr int PanelCount = 6;

    explicit TStatusBar(QWidget* parent = nullptr);

    QLabel* Panel(int index) const { return panels_.at(index); }
    AnsiString PanelText(int index) const;
    void SetPanelText(int index, const AnsiString& text);
    int PanelWidth(int index) const;
    void SetPanelWidth(int index, int width);

    // The panels may be cut off at the right; they never hold the window wider.
    QSize minimumSizeHint() const override;

    // Bracket a change of several panels so it is painted once.
    void BeginUpdate();
    void EndUpdate();

  private:
    std::array<QLabel*, PanelCount> panels_{};
};
