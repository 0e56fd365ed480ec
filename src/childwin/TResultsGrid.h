#pragma once

#include <functional>

#include <QTableView>

#include "childwin/TDataSetTableModel.h"

// A data grid of query results: a NULL value reads "(null)" in grey, apart from an empty text,
// and every new result's columns are at least as wide as their captions. Copy (Ctrl+C, or the Edit
// menu's Copy, which calls the copy slot of the focused control) puts the selected cells on the
// clipboard through CopySelection, which the window supplies; a cell open in its editor copies the
// editor's selected text instead, as any line edit does. Ctrl+End goes to the result's last
// row, not to the last row read so far: the rest is read first, in the statement wait. Ctrl+Del
// deletes the current row through DeleteRow, where the window supplies it.
class TResultsGrid : public QTableView
{
    Q_OBJECT

  public:
    // What a NULL cell shows, in the placeholder colour and italics: an empty text shows
    // nothing.
    static constexpr const char* NullText = TDataSetTableModel::NullText;

    explicit TResultsGrid(QWidget* parent = nullptr);

    std::function<void()> CopySelection;
    std::function<void()> DeleteRow;

    // Cells open (double click, F2) in a read-only editor, to select and copy part of a value.
    void OpenCellsReadOnly();

    void setModel(QAbstractItemModel* model) override;
    // Lays out and paints a new result at once, rather than when the event loop next runs.
    void PaintNow();

  public slots:
    void copy();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void FitColumnsToCaptions();
    // The rows behind the grid's sorting and filtering; none when they are no data set's.
    TDataSetTableModel* Rows() const;
};
