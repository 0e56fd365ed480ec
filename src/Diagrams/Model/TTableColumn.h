/*
 * Declares a table column: its key kind lives in the inherited visibility, its SQL text in
 * TypeText, and its other fields change only through setters.
 */
#pragma once

#include <memory>
#include <vector>

#include "Diagrams/Model/TFeature.h"

class TClassifier;

// One column of a table; its key kind is the entity's visibility.
class TTableColumn : public TFeature
{
  public:
    explicit TTableColumn(TModelEntity* owner);
    ~TTableColumn() override;
    AnsiString ClassName() const override { return "TTableColumn"; }
    TListenerInterface GetBeforeListener() const override;
    TListenerInterface GetAfterListener() const override;

    TColumnType ColumnType() const { return columnType_; }
    bool IsAbstract() const { return isAbstract_; }
    TClassifier* ReturnValue() const { return returnValue_; }
    const std::vector<std::unique_ptr<TModelEntity>>& Parameters() const { return parameters_; }
    void SetColumnType(TColumnType type);
    void SetIsAbstract(bool isAbstract);
    void SetReturnValue(TClassifier* value);

    // The SQL type as the box shows it; a plain field.
    AnsiString TypeText;

  private:
    // Compares with != first, so SetNotified runs only on a real change; Value must support that
    // comparison.
    template <class Value> void SetChanged(Value& field, const Value& value)
    {
        if (field != value)
            SetNotified(field, value);
    }

    // A new column counts as character data until a reader sets its type.
    TColumnType columnType_ = TColumnType::otString;
    std::vector<std::unique_ptr<TModelEntity>> parameters_;
    bool isAbstract_ = false;
    TClassifier* returnValue_ = nullptr;
};
