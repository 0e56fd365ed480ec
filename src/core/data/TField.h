#pragma once

#include <cstdint>
#include <string_view>

#include "core/client/TValue.h"
#include "core/data/TFieldDef.h"

class TDataSet;

// One column of a data set, read and written on its current record. Values are kept as
// canonical text (TClientCursor.h) and converted when read.
class TField
{
  public:
    TField(TDataSet& dataSet, int index, const TFieldDef& def);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet& DataSet() const { return dataSet_; }
    int Index() const { return index_; }
    const AnsiString& FieldName() const { return def_.Name; }
    TFieldType DataType() const { return def_.DataType; }
    int Size() const { return def_.Size; }
    int Precision() const { return def_.Precision; }
    int Scale() const { return def_.Scale; }
    bool Required() const { return def_.Required; }
    // How many characters a grid gives the field by default.
    int DisplayWidth() const;

    bool IsNull() const;
    // The canonical text without copying; valid until the record changes.
    std::string_view Text() const;
    // "True"/"False" for a boolean field; the canonical text otherwise ("" for NULL).
    AnsiString AsString() const;
    int AsInteger() const;
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    double AsDateTime() const;
    TValue Value() const;

    // The value as it was read from the server (before any change cached for the record).
    TValue OldValue() const;
    AnsiString OldAsString() const;

    // Setters need the data set in edit or insert state.
    void SetAsString(const AnsiString& value);
    void SetAsInteger(int value) { SetAsLargeInt(value); }
    void SetAsLargeInt(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsBoolean(bool value);
    void SetAsDateTime(double value);
    void SetValue(const TValue& value);
    void Clear();

  private:
    TDataSet& dataSet_;
    int index_;
    TFieldDef def_;
};
