#pragma once

#include <array>

#include <QStatusBar>

#include "core/AnsiString.h"

class QLabel;

// The main window's status bar: six text panels side by side. Panel 0 belongs to the main
// window, panels 1 to 4 to the active child window; nothing writes panel 5. Panels 1 to 4 are
// wide enough for their usual texts at the desktop's font, and grow for a longer one: a panel
// never cuts its text.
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
    // Panel 0 takes what the window's width leaves: 310 pixels less, and less again by what
    // panels 1 to 4 grew beyond their widths for their texts at the desktop's font (at least
    // 100).
    void FitFirstPanel(int windowWidth);

    // The panels may be cut off at the right; they never hold the window wider.
    QSize minimumSizeHint() const override;

    // Bracket a change of several panels so it is painted once.
    void BeginUpdate();
    void EndUpdate();

  private:
    // How much wider than their designed widths panels 1 to 4 are.
    int Growth() const;

    std::array<QLabel*, PanelCount> panels_{};
    int windowWidth_ = 0;
};
