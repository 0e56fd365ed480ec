/*
 * Orders two cells of a column: NULL before any value, then by the typed value when both cells
 * parse as the column's type, and by their text otherwise or when the typed values are equal.
 */
#include "core/data/TCellOrder.h"

#include <exception>

#include "core/data/TCellText.h"

namespace
{

template <class T> int Sign(T a, T b)
{
    // Needs only operator<: Sign(9, 10) is -1 and Sign(10, 10) is 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The typed comparison, or none when a cell is no value of the type.
std::optional<int> TypedCompare(TFieldType type, std::string_view a, std::string_view b)
{
    try {
        switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftLargeint:
        case ftBoolean:
            return Sign(TCellText::ToInteger(type, a), TCellText::ToInteger(type, b));
        case ftFloat:
        case ftBCD:
            return Sign(TCellText::ToFloat(type, a), TCellText::ToFloat(type, b));
        case ftDate:
        case ftTime:
        case ftDateTime:
            return Sign(TCellText::ToDateTime(a), TCellText::ToDateTime(b));
        default:
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

int TCellOrder::Compare(TFieldType type, std::optional<std::string_view> a,
                        std::optional<std::string_view> b)
{
    // A NULL sorts first: a null with b present gives Sign(false, true) = -1, and two NULLs are
    // equal.
    if (!a || !b)
        return Sign(a.has_value(), b.has_value());
    // Equal typed values still fall to the text, so "1.0" and "1" as ftFloat compare as text, and
    // "1" sorts first.
    if (const std::optional<int> typed = TypedCompare(type, *a, *b); typed && *typed != 0)
        return *typed;
    return Sign(a->compare(*b), 0);
}
