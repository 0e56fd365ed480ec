#pragma once

#include <QAccessibleObject>

class QWidget;

// What assistive technology finds under the program itself: its windows, as Qt's own reader
// lists them, and after them each menu open (a context menu, a bar's or a button's menu),
// which Qt leaves out, so that a screen reader browsing the program found no menu.
class TApplicationAccessible : public QAccessibleApplication
{
  public:
    // Makes this the program's reader, before anything asks for it; once is enough.
    static void Install();

    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* child(int index) const override;

  private:
    // The menus shown now.
    static QList<QWidget*> OpenMenus();
};
