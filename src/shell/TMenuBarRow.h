#pragma once

#include <QWidget>

class QHBoxLayout;
class QMenuBar;

// Controls shown on the menu bar's row, after its last menu and a separator. A menu bar paints
// no widget action, and its two corners belong to a maximised child window's buttons while one
// is maximised, so the row lies over the bar and places itself after the menu titles whenever
// the bar or anything on it moves, and gives way to the bar's own buttons on the right. It is
// the bar's sibling, not its child: assistive technology finds only menus in a menu bar, so
// the controls would be missing from what it reads of the window.
class TMenuBarRow : public QWidget
{
  public:
    explicit TMenuBarRow(QMenuBar* bar);

    // Appends a control after the separator and those added before.
    void Add(QWidget* control);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Watch(QWidget* widget);
    void SchedulePlace();
    void Place();
    // Where the last shown menu title ends.
    int MenusEnd() const;
    // Where the first of the bar's own buttons right of `from` begins (the extension button,
    // a maximised child's window buttons), else the bar's width.
    int ButtonsStart(int from) const;

    QMenuBar* bar_;
    QHBoxLayout* layout_;
    bool placePending_ = false;
};
