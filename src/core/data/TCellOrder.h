#pragma once

#include <optional>
#include <string_view>

#include "core/FieldType.h"

// The order of two cells of one column by the value their type gives them, not by their text:
// 9 before 10, dates by the day, NULL before any value. A cell that does not read as its type
// (a value typed into the grid) goes by its text.
namespace TCellOrder
{

// Negative, zero or positive as a sorts before, with or after b; a null optional is NULL.
int Compare(TFieldType type, std::optional<std::string_view> a, std::optional<std::string_view> b);

} // namespace TCellOrder
