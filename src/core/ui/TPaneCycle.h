#pragma once

#include <QList>

class QWidget;

// The panes of a window that F6 and Shift+F6 go round, as desktop programs do: its tool bars,
// tab bars, and lists, grids and editors (each a pane of its own, with what it holds), and the
// rows marked as panes (the main window's connection boxes). Of a window holding child
// windows, only the active child's panes count. They follow in reading order, top to bottom
// and then left to right, so a control that keeps Tab (an SQL text, a grid) is left for the
// next pane and the keyboard comes back round to it.
class TPaneCycle
{
  public:
    // The property that marks a widget as a pane of its own.
    static constexpr const char* PaneProperty = "keyboardPane";

    static QList<QWidget*> Panes(QWidget* window);
    // Gives the keyboard to the next (or previous) pane after the one holding it, at the
    // control of the pane that takes it first; false when the window has no pane to go to.
    static bool Move(QWidget* window, bool forward);
    // Tab and Shift+Tab in a window holding child windows: the focus goes round the window's own
    // controls (its bars and boxes) and never into a child window, which has a round of its own
    // (F6 goes from one to the other). False where the focus is in a child window.
    static bool TabRound(QWidget* window, bool forward);

  private:
    static bool IsPane(const QWidget* widget);
    // The index of the pane after (or before) the one holding the keyboard.
    static qsizetype NextPane(const QList<QWidget*>& panes, QWidget* window, bool forward);
    static bool Shown(const QWidget* widget, const QWidget* window);
    static bool OutsideChildWindows(const QWidget* widget, const QWidget* window);
    // The control of the pane that takes the keyboard, coming forward or back; null when none
    // can.
    static QWidget* Entry(QWidget* pane, bool forward);
};
