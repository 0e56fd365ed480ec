#pragma once

#include <string>

// The text type of names, SQL and settings values throughout the program: UTF-8 bytes.
// Windows turn it into QString only at their edges.
using AnsiString = std::string;
