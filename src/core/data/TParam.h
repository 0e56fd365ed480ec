#pragma once

#include <cstdint>

#include "core/client/TClientParam.h"

// A named parameter of a statement or procedure call: its type, direction and value,
// held in canonical text form. Typed setters also set DataType, as a value given as an
// integer binds as an integer.
class TParam
{
  public:
    TParam() = default;
    TParam(AnsiString name, TFieldType type, TParamDirection direction)
        : Name(std::move(name)), DataType(type), ParamType(direction)
    {
    }

    AnsiString Name;
    TFieldType DataType = ftUnknown;
    TParamDirection ParamType = pdInput;

    bool IsNull() const { return isNull_; }
    // "True"/"False" for a boolean; the canonical text otherwise ("" for NULL).
    AnsiString AsString() const;
    int AsInteger() const { return static_cast<int>(AsLargeInt()); }
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    double AsDateTime() const;
    TValue Value() const;

    void SetAsString(const AnsiString& value);
    void SetAsInteger(int value);
    void SetAsLargeInt(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    // Keeps a date or time type; any other type becomes ftDateTime.
    void SetAsDateTime(double value);
    void SetAsBlob(const AnsiString& bytes);
    // Takes the value's text and its type (when it has one).
    void SetValue(const TValue& value);
    // NULL; the type stays.
    void Clear();

  private:
    void SetText(TFieldType type, AnsiString text);

    bool isNull_ = true;
    AnsiString text_;
};
