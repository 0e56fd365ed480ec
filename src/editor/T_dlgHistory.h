#pragma once

#include <memory>
#include <vector>

#include <QDialog>

#include "editor/THistoryFile.h"

class QAction;
class QComboBox;
class QSpinBox;

namespace Ui
{
class T_dlgHistory;
}

// The statement history: the newest entries of the history file, filtered by database and
// without repeats when asked; a statement can be copied, removed from the file, or taken
// back into the editor (Enter or a double click), which closes the viewer with Accepted.
class T_dlgHistory : public QDialog
{
    Q_OBJECT

  public:
    explicit T_dlgHistory(QWidget* owner, AnsiString path = THistoryFile::DefaultPath());
    ~T_dlgHistory() override;

    void Refresh();
    void actCopyToClipboardExecute();
    void actDeleteExecute();
    void actUseExecute();

    // The statement taken into the editor.
    QString ChosenStatement;

    QAction* actCopyToClipboard = nullptr;
    QAction* actDelete = nullptr;
    QAction* actUse = nullptr;
    QAction* TBXIdenticalVisibility = nullptr;
    QSpinBox* TBXItemCounter = nullptr;
    QComboBox* TBXItemFilter = nullptr;

  protected:
    void done(int result) override;

  private:
    void CreateToolbar();
    // The focused row's entry; the first row's when none is focused.
    const THistoryFile::TEntry* FocusedEntry() const;

    std::unique_ptr<Ui::T_dlgHistory> ui;
    THistoryFile file_;
    std::vector<THistoryFile::TEntry> shown_;
};
