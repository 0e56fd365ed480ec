#include "dialects/DialectRows.h"

#include "core/access/IBaseQuery.h"
#include "core/grid/TVirtualGridModel.h"
#include "dialects/CatalogText.h"

void DialectRows::Bind(IBaseQuery& query, TBindings values, EmptyValue empty)
{
    query.Params->Clear();
    for (const auto& [name, value] : values) {
        TParam& param = query.Params->CreateParam(ftString, name, pdInput);
        if (!value.empty() || empty == EmptyValue::Text)
            param.SetAsString(value);
    }
}

void DialectRows::AppendItem(TVirtualGridModel* grid, int column, int row, const AnsiString& item)
{
    grid->SetCells(column, row, grid->GetCells(column, row) + "," + item);
}

void DialectRows::ForEachIndex(IBaseQuery& query, const AnsiString& nameField,
                               const std::function<void(const AnsiString& name)>& newIndex,
                               const std::function<void()>& moreColumn)
{
    AnsiString previous;
    bool first = true;
    for (query.First(); !query.Eof(); query.Next()) {
        const AnsiString name = NameText(query, nameField);
        if (!first && name == previous) {
            moreColumn();
            continue;
        }
        first = false;
        previous = name;
        newIndex(name);
    }
}
