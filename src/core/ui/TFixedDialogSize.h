#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Keeps a dialog at a size the user cannot drag, as a dialog with a fixed border is: a window
// manager draws a resize handle along the bottom of a window that can be resized, a strip
// under the dialog's buttons. The size is the one the dialog has when it is first shown (its
// form's, or its layout's), grown whenever its content needs more room (a choice that shows
// other controls); it never cuts a control.
class TFixedDialogSize : public QObject
{
  public:
    // Keeps the dialog's size from its first show on; the keeper belongs to the dialog.
    static void Keep(QWidget* dialog);
    // Gives a kept dialog a size of its own choosing (a choice that needs less room or more),
    // also while it is shown.
    static void Resize(QWidget* dialog, QSize size);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit TFixedDialogSize(QWidget* dialog);
    void Fix();

    QWidget* dialog_;
};
