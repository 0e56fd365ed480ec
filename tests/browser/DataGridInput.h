#pragma once

#include <QString>

class QLineEdit;
class QTableView;

// A user's hand on a data grid: cells found where they are drawn, typed into through the
// editor a double click opens, and the grid's own menu opened by a right click.
namespace DataGridInput
{

// Double-clicks the cell where it is drawn, types the text over what it shows and presses
// Return; false (with a test failure) when the cell is not shown or no editor opens.
bool Type(QTableView* grid, int row, int column, const QString& text);
// Double-clicks the cell where it is drawn: its editor, nullptr (with a test failure) when the
// cell is not shown or no editor opens.
QLineEdit* OpenEditor(QTableView* grid, int row, int column);
// The editor open in the grid, nullptr when none is.
QLineEdit* OpenedEditor(QTableView* grid);
// Types the text over what the editor holds, key by key.
void TypeInto(QLineEdit* editor, const QString& text);
// Right-clicks the row's first cell and picks the menu entry of that text; false (with a test
// failure) when the menu lacks it or it is disabled.
bool ChooseFromMenu(QTableView* grid, int row, const QString& entry);
// The column headed by the text, -1 when none is.
int ColumnOf(QTableView* grid, const QString& header);

} // namespace DataGridInput
