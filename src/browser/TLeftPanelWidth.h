#pragma once

#include <optional>

#include <QObject>

class QSplitter;
class QWidget;

// The left panel of a window's splitter keeps its width (209 until the user drags the handle
// or the window's layout values give one) while the window grows or shrinks; the right panel
// takes the rest. It lives as long as the splitter.
class TLeftPanelWidth : public QObject
{
    Q_OBJECT

  public:
    TLeftPanelWidth(QSplitter* splitter, QWidget* leftPanel);

    int Width() const { return width_; }
    // A stored width replaces the one the panel has; none leaves it.
    void Restore(std::optional<int> stored);
    // Shares out the splitter's width as it is now.
    void Apply() const;

  private:
    QSplitter* const splitter_;
    int width_ = 209;
};
