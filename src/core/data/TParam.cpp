/*
 * Keeps a parameter's value as canonical text plus a null flag, and converts that text with
 * TCellText by DataType when it is read. Each typed setter goes through SetText, which sets the
 * type the setter implies, stores the text and clears the null flag. The last setter called
 * therefore decides how the parameter binds.
 */
#include "core/data/TParam.h"

#include "core/data/TCellText.h"

AnsiString TParam::AsString() const
{
    return isNull_ ? AnsiString() : TCellText::ToDisplay(DataType, text_);
}

std::int64_t TParam::AsLargeInt() const
{
    return isNull_ ? 0 : TCellText::ToInteger(DataType, text_);
}

double TParam::AsFloat() const
{
    return isNull_ ? 0 : TCellText::ToFloat(DataType, text_);
}

bool TParam::AsBoolean() const
{
    return !isNull_ && TCellText::ToBoolean(text_);
}

double TParam::AsDateTime() const
{
    return isNull_ ? 0 : TCellText::ToDateTime(text_);
}

TValue TParam::Value() const
{
    return isNull_ ? TValue::Null(DataType) : TValue::Of(DataType, text_);
}

void TParam::SetText(TFieldType type, AnsiString text)
{
    DataType = type;
    text_ = std::move(text);
    isNull_ = false;
}

void TParam::SetAsString(const AnsiString& value)
{
    SetText(ftString, value);
}

void TParam::SetAsInteger(int value)
{
    SetText(ftInteger, TCellText::FromInteger(value));
}

void TParam::SetAsLargeInt(std::int64_t value)
{
    SetText(ftLargeint, TCellText::FromInteger(value));
}

void TParam::SetAsFloat(double value)
{
    SetText(ftFloat, TCellText::FromFloat(value));
}

void TParam::SetAsBoolean(bool value)
{
    SetText(ftBoolean, TCellText::FromBoolean(value));
}

void TParam::SetAsDateTime(double value)
{
    // A parameter typed ftDate stays ftDate and its text is formatted as a date. One typed
    // ftString becomes ftDateTime.
    const TFieldType type = DataType == ftDate || DataType == ftTime ? DataType : ftDateTime;
    SetText(type, TCellText::FromDateTime(type, value));
}

void TParam::SetAsBlob(const AnsiString& bytes)
{
    SetText(ftBlob, bytes);
}

void TParam::SetValue(const TValue& value)
{
    // A value of unknown type leaves DataType as it was. A null value empties the text as well as
    // setting the flag.
    if (value.Type != ftUnknown)
        DataType = value.Type;
    text_ = value.IsNull ? AnsiString() : value.Text;
    isNull_ = value.IsNull;
}

void TParam::Clear()
{
    // DataType is left untouched, so the parameter stays typed while NULL.
    text_.clear();
    isNull_ = true;
}
