#pragma once

#include <memory>

#include <QDialog>

namespace Ui
{
class T_ConfirmReplaceDialog;
}

// Asks whether to replace one match, placed beside it so the match stays in view.
class T_ConfirmReplaceDialog : public QDialog
{
    Q_OBJECT

  public:
    // Modal results of the four answers.
    enum TAnswer { Cancel = 2, Yes = 6, No = 7, YesToAll = 10 };

    explicit T_ConfirmReplaceDialog(QWidget* owner);
    ~T_ConfirmReplaceDialog() override;

    // editor: the editor's area on the screen; x, y1, y2: the match's left, top and bottom.
    void Prepare(const QRect& editor, int x, int y1, int y2, const QString& searchText);
    // Where Prepare puts a dialog of this size.
    static QPoint PlaceFor(const QSize& dialog, const QRect& editor, int x, int y1, int y2);

  private:
    std::unique_ptr<Ui::T_ConfirmReplaceDialog> ui;
};
