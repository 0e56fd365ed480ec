#pragma once

#include <QObject>
#include <QRect>

class QMdiSubWindow;

// The place a child window has in its normal state, also while it is maximised or minimised, when
// its geometry is the area's or its icon's: where it goes back to when the user restores it, and
// what the desktop keeps of it.
class TNormalBounds : public QObject
{
    Q_OBJECT

  public:
    // Follows the window's state from now on, for as long as the window lives.
    static void Follow(QMdiSubWindow* window);
    // The window's bounds in its normal state: its geometry while it is in it, else the one it
    // had when it last left it.
    static QRect Of(const QMdiSubWindow& window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit TNormalBounds(QMdiSubWindow* window);

    QRect bounds_;
    bool normal_;
};
