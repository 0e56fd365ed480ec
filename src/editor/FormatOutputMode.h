#pragma once

#include <cstdint>

// What the SQL editor's Format command produces: laid-out SQL or the text as string
// literals of program source.
enum class FormatOutputMode : std::uint8_t { SQL = 0, Java = 1, Cpp = 2, PHP = 3, VB = 4 };
