#pragma once

#include <map>
#include <memory>

#include <QDialog>
#include <QStringList>

#include "core/AnsiString.h"

namespace Ui
{
class TToolbarEditForm;
}
class QButtonGroup;
class QToolBar;

// "Customize Toolbar": the buttons each bar shows and their order, how they show their text,
// the font size of all bars, whether their buttons show tooltips, and the visual theme. Apply
// shows the choice, OK also stores it, Cancel (or Esc) puts back what the bars, their font size,
// their tooltips and the theme were when the dialog opened.
class TToolbarEditForm : public QDialog
{
    Q_OBJECT

  public:
    TToolbarEditForm(QWidget* owner, QList<QToolBar*> bars);
    ~TToolbarEditForm() override;

    void btnInsertClick();
    void btnRemoveClick();
    void btnMoveUpClick();
    void btnMoveDnClick();
    void btnRestoreClick();
    void btnApplyClick();
    void btnOKClick();
    void btnCancelClick();
    void rgThemesClick();
    void reject() override;

  private:
    struct Backup {
        QStringList Captions;
        int Mode = 2;
    };
    QToolBar* Bar() const;
    void ShowBar(int index);
    void FillLists(const QStringList& shown, int mode);
    // Shows the edited bar as chosen, and every bar at the chosen font size and tooltips.
    void ApplyToBar();
    void Move(int step);
    void CheckButtonsState();

    std::unique_ptr<Ui::TToolbarEditForm> ui;
    QList<QToolBar*> bars_;
    std::map<QToolBar*, Backup> backups_;
    AnsiString savedTheme_;
    QButtonGroup* fontSizes_ = nullptr;
    int openingFontSize_ = 0;
    bool openingTooltips_ = true;
    int shownBar_ = -1;
};
