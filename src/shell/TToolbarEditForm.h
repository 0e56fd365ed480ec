#pragma once

#include <memory>

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include "core/AnsiString.h"

namespace Ui
{
class TToolbarEditForm;
}
class QButtonGroup;
class QListWidget;
class QToolBar;

// "Customize Toolbar" for one toolbar: on the page "Commands" the buttons it can show and the
// ones it shows, moved between the two lists with the arrow buttons, a double click or by
// dragging, and put in order; on the page "Options" how its buttons show their text and the
// font size of every bar. Apply shows the choice and then waits for the next change; OK also
// stores it. Cancel (or Esc, or the close button) puts back the bar's buttons and text labels
// as stored when the dialog opened, also after an Apply, and the font size of the opening or
// of the last Apply (a font size applied stays for the run). Reset puts back the bar as it was
// at the opening; Reset and Apply wait for a change.
class TToolbarEditForm : public QDialog
{
    Q_OBJECT

  public:
    // Binds the toolbar to the settings key (its values under key + "\" + its name).
    TToolbarEditForm(QWidget* owner, const AnsiString& key, QToolBar* toolbar);
    ~TToolbarEditForm() override;

    void btnInsertClick();
    void btnRemoveClick();
    void btnMoveUpClick();
    void btnMoveDnClick();
    void btnRestoreClick();
    virtual void btnApplyClick();
    virtual void btnOKClick();
    void btnCancelClick();
    void ComboBox1Change();
    void RadioGroup1Click(int size);
    // A drop of the source list's selected entry on the target list at a point of its
    // viewport: the entry goes before the one there, or to the end.
    void lstSelectedDragDrop(QListWidget* target, QListWidget* source, QPoint at);
    bool lstSelectedDragOver(QObject* source) const;
    void lstSelectedMouseDown(QListWidget* list, QPoint at);
    void CheckButtonsState();
    void reject() override;

  protected:
    // What activating the dialog sets: the options as stored, Reset and Apply off, the first
    // shown button selected.
    virtual void FormActivate();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Reset and Apply on or off, as a change or its undoing leaves them.
    void EnableApply(bool changed);

    std::unique_ptr<Ui::TToolbarEditForm> ui;
    QToolBar* Toolbar;
    // The bar's shown buttons and its stored text-label mode when the dialog opened.
    QStringList BakCommands;
    int BakCaptionState = 0;

  private:
    void FormCreate();
    bool ListMouseEvent(QListWidget* list, QEvent* event);
    // The list whose entries show at a point of the screen; nullptr for none.
    QListWidget* ListAt(QPoint global) const;
    void SetAvailableList();
    void SetSelectedList(const QStringList& captions);
    void MoveEntry(QListWidget* target, QListWidget* source, int before);
    void SelectFirst(QListWidget* list);
    QStringList SelectedCommands() const;

    QButtonGroup* fontSizes_ = nullptr;
    // The font size at the opening or the last Apply, which Cancel puts back.
    int appliedFontSize_ = 0;
    bool activated_ = false;
    // An entry being dragged: the list it is taken from, where the button went down, and
    // whether the pointer has gone far enough for a drag.
    struct TDrag {
        QListWidget* Source = nullptr;
        QPoint From;
        bool Moving = false;
    } drag_;
};
