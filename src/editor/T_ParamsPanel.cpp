/*
 * Shows one grid row per statement parameter and turns the rows into a TParams. Bind first saves
 * the current rows into remembered_, rebuilds the rows through Fill and AddRow only when the name
 * list changed, then creates one parameter per row converted to its chosen type. Each row has a
 * read-only name item, a combo of type names set as a cell widget, and an editable value item, so
 * Cell and SetCell handle the type column through the combo.
 */
#include "editor/T_ParamsPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>

#include "core/data/TParams.h"
#include "editor/TParamValue.h"
#include "ui_T_ParamsPanel.h"

namespace
{

// The type column holds a combo widget rather than an item, which Cell and SetCell check for.
constexpr int NameColumn = 0;
constexpr int TypeColumn = 1;
constexpr int ValueColumn = 2;
// A value the column leaves room for.
const char* const RoomForValue = "2024-12-31 23:59:59";

} // namespace

T_ParamsPanel::T_ParamsPanel(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::T_ParamsPanel>())
{
    ui->setupUi(this);
    // With no rows yet, the columns are sized from the header captions alone.
    FitColumns();
    ui->gridParams->installEventFilter(this);
    // A new parameter is NULL until a value is typed for it, which makes it a text.
    connect(ui->gridParams, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // AddRow blocks signals, so this runs only for user edits; SetCell on the type column
        // changes the combo, not an item, so it does not fire itemChanged again.
        if (item->column() == ValueColumn && !item->text().isEmpty() &&
            TParamValue::TypeNamed(Cell(item->row(), TypeColumn).toStdString()) == ftUnknown)
            SetCell(item->row(), TypeColumn, TParamValue::NameOf(ftString).c_str());
    });
}

T_ParamsPanel::~T_ParamsPanel() = default;

// A typed character starts editing the value of the focused row; Escape does not.
bool T_ParamsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the grid itself are redirected; anything else gets the default handling.
    if (watched != ui->gridParams || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = ui->gridParams->currentRow();
    // Arrows, function keys and control characters have empty or unprintable text and keep their
    // normal grid behaviour, as does a press with no current row (-1).
    if (key->key() == Qt::Key_Escape || key->text().isEmpty() || !key->text()[0].isPrint() ||
        row < 0)
        return QWidget::eventFilter(watched, event);
    ui->gridParams->setCurrentCell(row, ValueColumn);
    ui->gridParams->editItem(ui->gridParams->item(row, ValueColumn));
    // The same key press is forwarded to the new line editor, so the typed character lands in it;
    // returning true stops the grid from handling it as well.
    if (auto* editor = ui->gridParams->viewport()->findChild<QLineEdit*>())
        QApplication::sendEvent(editor, event);
    return true;
}

void T_ParamsPanel::Bind(const std::vector<AnsiString>& names, TParams& target)
{
    // Saving first keeps the values typed for the current rows, even when Fill replaces them or
    // the panel hides.
    Remember();
    // target is cleared even when there are no names, so a statement without parameters binds
    // none.
    target.Clear();
    if (names.empty()) {
        hide();
        return;
    }
    show();
    // An equal list in equal order keeps the grid as it stands, typed values included.
    if (names != Names())
        Fill(names);
    for (int row = 0; row < ui->gridParams->rowCount(); ++row) {
        // The parameter is created before Assign converts, so if Assign throws, target keeps every
        // parameter up to and including this row.
        TParam& param = target.CreateParam(ftUnknown, Cell(row, NameColumn).toStdString(), pdInput);
        TParamValue::Assign(param, TParamValue::TypeNamed(Cell(row, TypeColumn).toStdString()),
                            Cell(row, ValueColumn).toStdString());
    }
}

std::vector<AnsiString> T_ParamsPanel::Names() const
{
    std::vector<AnsiString> names;
    for (int row = 0; row < ui->gridParams->rowCount(); ++row)
        names.push_back(Cell(row, NameColumn).toStdString());
    return names;
}

QString T_ParamsPanel::Cell(int row, int column) const
{
    if (column == TypeColumn)
        return qobject_cast<QComboBox*>(ui->gridParams->cellWidget(row, column))->currentText();
    return ui->gridParams->item(row, column)->text();
}

void T_ParamsPanel::SetCell(int row, int column, const QString& text)
{
    if (column == TypeColumn)
        qobject_cast<QComboBox*>(ui->gridParams->cellWidget(row, column))->setCurrentText(text);
    else
        ui->gridParams->item(row, column)->setText(text);
}

// Every name on the grid keeps its type and its value as typed.
void T_ParamsPanel::Remember()
{
    // Lower-case keys let ":Id" and ":ID" share one entry; entries are never erased, so names from
    // earlier statements stay available.
    for (int row = 0; row < ui->gridParams->rowCount(); ++row)
        remembered_[Cell(row, NameColumn).toLower()] = {Cell(row, TypeColumn),
                                                        Cell(row, ValueColumn)};
}

void T_ParamsPanel::Fill(const std::vector<AnsiString>& names)
{
    ui->gridParams->setRowCount(0);
    for (const AnsiString& name : names) {
        // A name seen before comes back with its last type and value; a new one starts with the
        // unknown type and an empty value.
        const auto known = remembered_.find(QString::fromStdString(name).toLower());
        if (known == remembered_.end())
            AddRow(name, TParamValue::NameOf(ftUnknown).c_str(), {});
        else
            AddRow(name, known->second.Type, known->second.Value);
    }
    FitColumns();
}

int T_ParamsPanel::ColumnWidthFor(const QString& text) const
{
    const QHeaderView* header = ui->gridParams->horizontalHeader();
    // The wider of the header font and the grid font wins, so the text fits in either.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    return std::max(header->fontMetrics().horizontalAdvance(text),
                    ui->gridParams->fontMetrics().horizontalAdvance(text)) +
           margin + 2;
}

void T_ParamsPanel::FitColumns()
{
    QTableWidget* grid = ui->gridParams;
    int name = ColumnWidthFor(grid->horizontalHeaderItem(NameColumn)->text());
    for (int row = 0; row < grid->rowCount(); ++row)
        name = std::max(name, ColumnWidthFor(Cell(row, NameColumn)));
    // Example: a name wider than the date sample "2024-12-31 23:59:59" is cut to that sample's
    // width.
    grid->setColumnWidth(NameColumn, std::min(name, ColumnWidthFor(RoomForValue)));
    // A throwaway combo holding every type name gives the width a row's type list needs.
    QComboBox types;
    for (const TParamValue::TType& known : TParamValue::Types())
        types.addItem(known.Name);
    // The list sits inside the cell's grid line.
    const int gridLine = grid->showGrid() ? 1 : 0;
    grid->setColumnWidth(TypeColumn,
                         std::max(types.sizeHint().width() + gridLine,
                                  ColumnWidthFor(grid->horizontalHeaderItem(TypeColumn)->text())));
}

int T_ParamsPanel::ShownWidth() const
{
    const QTableWidget* grid = ui->gridParams;
    // The value column is counted at the width of the sample date, not at its current width.
    const int columns = grid->columnWidth(NameColumn) + grid->columnWidth(TypeColumn) +
                        ColumnWidthFor(RoomForValue);
    // Room for the scroll bar that many parameters bring.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    // Both frame sides are added, and the result is never below 220 pixels.
    return std::max(220, columns + 2 * grid->frameWidth() + bar);
}

void T_ParamsPanel::AddRow(const AnsiString& name, const QString& type, const QString& value)
{
    const QSignalBlocker quiet(ui->gridParams);
    const int row = ui->gridParams->rowCount();
    ui->gridParams->insertRow(row);
    auto* nameItem = new QTableWidgetItem(QString::fromStdString(name));
    nameItem->setFlags(nameItem->flags() & ~Qt::ItemIsEditable);
    ui->gridParams->setItem(row, NameColumn, nameItem);
    auto* types = new QComboBox(ui->gridParams);
    for (const TParamValue::TType& known : TParamValue::Types())
        types->addItem(known.Name);
    // A type text that is not in the list leaves the first type selected.
    types->setCurrentText(type);
    ui->gridParams->setCellWidget(row, TypeColumn, types);
    ui->gridParams->setItem(row, ValueColumn, new QTableWidgetItem(value));
}
