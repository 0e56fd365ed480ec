#pragma once

#include <functional>

#include <QScrollArea>

// The scroll box of a diagram: it tells OnResize when it is resized and when its own scroll
// bars move (the view follows the thumb while it is dragged).
class TScrollBoxWithNotify : public QScrollArea
{
    Q_OBJECT

  public:
    explicit TScrollBoxWithNotify(QWidget* parent = nullptr);

    std::function<void()> OnResize;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Notify();
};
