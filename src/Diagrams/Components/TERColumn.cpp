/*
 * Keeps one column line in step with its column: its name, italic when abstract, and a green type
 * text for strings.
 */
#include "Diagrams/Components/TERColumn.h"

#include "Diagrams/Model/TTableColumn.h"

TERColumn::TERColumn(TTableColumn* column) : TVisibilityLabel(column), column_(column)
{
    column_->AddListener(this);
    EntityChange(nullptr);
}

TERColumn::~TERColumn()
{
    column_->RemoveListener(this);
}

void TERColumn::EntityChange(TModelEntity*)
{
    NameText = column_->Name();
    QFont font = Font();
    font.setBold(false);
    font.setItalic(column_->IsAbstract());
    SetFont(font);
    SetColor(column_->ColumnType() == TColumnType::otString ? QColor(0, 128, 0) : Qt::black);
    // The caption is set last, so the measured size uses the font chosen above.
    SetCaption(column_->TypeText);
}
