#pragma once

#include <array>

#include <QStatusBar>

#include "core/AnsiString.h"

class QLabel;
class TElidedLabel;

// The main window's status bar: six text panels side by side. Panel 0 belongs to the main
// window, panels 1 to 4 to the active child window; nothing writes panel 5. Panels 1 to 4 are
// wide enough for their usual texts at the desktop's font, and grow for a longer one; panel 0
// takes what they leave (at least 100 pixels). No panel is drawn over another: a text longer
// than its panel ends in an ellipsis and shows whole in the panel's tool tip, and panels that
// the window's width cannot hold are cut off at the right.
class TStatusBar : public QStatusBar
{
    Q_OBJECT

  public:
    static constexpr int PanelCount = 6;

    explicit TStatusBar(QWidget* parent = nullptr);

    QLabel* Panel(int index) const;
    AnsiString PanelText(int index) const;
    void SetPanelText(int index, const AnsiString& text);
    int PanelWidth(int index) const;
    void SetPanelWidth(int index, int width);

    // The panels may be cut off at the right; they never hold the window wider.
    QSize minimumSizeHint() const override;

    // Bracket a change of several panels so it is painted once.
    void BeginUpdate();
    void EndUpdate();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Lays the panels out left to right in the row, panel 0 taking what the others leave.
    void PlacePanels();

    QWidget* row_ = nullptr;
    std::array<TElidedLabel*, PanelCount> panels_{};
    std::array<int, PanelCount> widths_{};
};
