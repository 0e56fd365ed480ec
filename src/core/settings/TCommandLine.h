#pragma once

#include <vector>

#include "core/AnsiString.h"

// The arguments the program was started with, without the program's name. The SQL editor
// takes each argument as a file to open and then clears the list, so they open once.
class TCommandLine
{
  public:
    static void Keep(std::vector<AnsiString> arguments);
    static const std::vector<AnsiString>& Arguments();
    static void Clear();
};
