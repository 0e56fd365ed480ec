/*
 * Reads and writes one column of the data set's current record, and every access goes back to the
 * data set by column index. Getters check for NULL first, so a NULL cell reads as empty text, 0 or
 * false; other text is converted by TCellText according to the field's type. Setters build a
 * TValue tagged with the field's own type and pass it to SetCurrentCell. OldValue and OldAsString
 * read the separate old cell instead of the current one.
 */
#include "core/data/TField.h"

#include "core/data/TCellText.h"
#include "core/data/TDataSet.h"

TField::TField(TDataSet& dataSet, int index, const TFieldDef& def)
    : dataSet_(dataSet), index_(index), def_(def)
{
}

bool TField::IsNull() const
{
    return dataSet_.CurrentCellIsNull(index_);
}

std::string_view TField::Text() const
{
    return dataSet_.CurrentCell(index_);
}

AnsiString TField::AsString() const
{
    return IsNull() ? AnsiString() : TCellText::ToDisplay(DataType(), Text());
}

int TField::AsInteger() const
{
    // Goes through AsLargeInt so that NULL handling and conversion live in one place, then narrows
    // the result to int.
    return static_cast<int>(AsLargeInt());
}

std::int64_t TField::AsLargeInt() const
{
    return IsNull() ? 0 : TCellText::ToInteger(DataType(), Text());
}

double TField::AsFloat() const
{
    return IsNull() ? 0 : TCellText::ToFloat(DataType(), Text());
}

bool TField::AsBoolean() const
{
    return !IsNull() && TCellText::ToBoolean(Text());
}

double TField::AsDateTime() const
{
    return IsNull() ? 0 : TCellText::ToDateTime(Text());
}

TValue TField::Value() const
{
    // A NULL cell still yields a value that carries the column's type, through TValue::Null.
    return IsNull() ? TValue::Null(DataType()) : TValue::Of(DataType(), AnsiString(Text()));
}

TValue TField::OldValue() const
{
    if (dataSet_.OldCellIsNull(index_))
        return TValue::Null(DataType());
    return TValue::Of(DataType(), AnsiString(dataSet_.OldCell(index_)));
}

AnsiString TField::OldAsString() const
{
    const TValue old = OldValue();
    // Formats the old text the same way AsString formats the current text, so the two can be
    // compared as shown.
    return old.IsNull ? AnsiString() : TCellText::ToDisplay(DataType(), old.Text);
}

void TField::SetAsString(const AnsiString& value)
{
    dataSet_.SetCurrentCell(index_,
                            TValue::Of(DataType(), TCellText::FromDisplay(DataType(), value)));
}

void TField::SetAsLargeInt(std::int64_t value)
{
    // On a boolean column any nonzero number is stored as true: 5 gives FromBoolean(true) and 0
    // gives false. Other types get integer text. SetAsInteger also comes here.
    const AnsiString text = DataType() == ftBoolean ? TCellText::FromBoolean(value != 0)
                                                    : TCellText::FromInteger(value);
    dataSet_.SetCurrentCell(index_, TValue::Of(DataType(), text));
}

void TField::SetAsFloat(double value)
{
    dataSet_.SetCurrentCell(index_, TValue::Of(DataType(), TCellText::FromFloat(value)));
}

void TField::SetAsBoolean(bool value)
{
    dataSet_.SetCurrentCell(index_, TValue::Of(DataType(), TCellText::FromBoolean(value)));
}

void TField::SetAsDateTime(double value)
{
    dataSet_.SetCurrentCell(index_,
                            TValue::Of(DataType(), TCellText::FromDateTime(DataType(), value)));
}

void TField::SetValue(const TValue& value)
{
    // The column's type wins over the value's: non-null text is tagged again with DataType().
    dataSet_.SetCurrentCell(index_, value.IsNull ? TValue::Null(DataType())
                                                 : TValue::Of(DataType(), value.Text));
}

void TField::Clear()
{
    dataSet_.SetCurrentCell(index_, TValue::Null(DataType()));
}

// A string of Size 0 gets 20, and a BCD of precision 12 gets 14. A BCD with no precision, and any
// type not listed, gets 10.
int TField::DisplayWidth() const
{
    switch (DataType()) {
    case ftString:
        return Size() > 0 ? Size() : 20;
    case ftSmallint:
        return 6;
    case ftInteger:
        return 11;
    case ftLargeint:
        return 15;
    case ftBoolean:
        return 5;
    case ftBCD:
        return Precision() > 0 ? Precision() + 2 : 10;
    case ftDate:
        return 10;
    case ftTime:
        return 8;
    case ftDateTime:
        return 18;
    default:
        return 10;
    }
}
