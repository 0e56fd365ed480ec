#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QWidget>

#include "core/AnsiString.h"

class TParams;

namespace Ui
{
class T_ParamsPanel;
}

// The SQL editor's parameter panel beside the results: one row per ":name" of the statement
// with its type and value. Before each run the statement's parameters are bound from it;
// names, types and values are remembered for later statements of the same window.
class T_ParamsPanel : public QWidget
{
    Q_OBJECT

  public:
    // The panel's width when a statement first shows it: at least 220 pixels, and room for its
    // names, the type list and a date and time typed as a value at the grid's font.
    int ShownWidth() const;

    explicit T_ParamsPanel(QWidget* parent);
    ~T_ParamsPanel() override;

    // Rows for the named parameters, as the statement's reading found them (TStatement; the
    // panel hides when there are none), then target := those parameters with their converted
    // values. Raises Exception for a value that does not convert to its type.
    void Bind(const std::vector<AnsiString>& names, TParams& target);

    std::vector<AnsiString> Names() const;
    // Column 0 name, 1 type name, 2 value text.
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct TRemembered {
        QString Type;
        QString Value;
    };
    void Remember();
    void Fill(const std::vector<AnsiString>& names);
    void AddRow(const AnsiString& name, const QString& type, const QString& value);
    // The name and type columns as wide as their captions and contents.
    void FitColumns();
    // What a text in a column takes, its margins included.
    int ColumnWidthFor(const QString& text) const;

    std::unique_ptr<Ui::T_ParamsPanel> ui;
    // Type and value of every name met in this window, by its lower-case name.
    std::map<QString, TRemembered> remembered_;
};
