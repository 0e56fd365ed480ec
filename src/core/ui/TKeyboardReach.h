#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// What makes every control reachable by the keyboard alone, for the whole program:
// - the buttons of tool bars take the keyboard by Tab (Qt leaves them to the mouse), so that a
//   bar reached with F6 is walked with Tab and its buttons pressed with Space;
// - Shift+F10 opens the context menu of the control holding the keyboard, as the Menu key does;
// - in a dialog, Ctrl+Tab and Ctrl+Shift+Tab leave a control that takes Tab for itself (an SQL
//   text, a grid whose cells Tab walks), to the next or previous control. In the main window
//   those keys step through the child windows, and F6 leaves such a control.
class TKeyboardReach : public QObject
{
  public:
    // Once is enough.
    static void Install();
    // Whether the control keeps Tab for itself.
    static bool TakesTab(const QWidget* control);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit TKeyboardReach(QObject* parent);
    static void ReachBarButton(QObject* widget);
    static bool OpenContextMenu(QWidget* control);
    static bool LeaveControl(QWidget* control, const QKeyEvent& key);
};
