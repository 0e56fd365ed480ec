/*
 * Keeps the start arguments in one function-local static vector, made on first use, which Keep
 * replaces, Arguments reads and Clear empties.
 */
#include "core/settings/TCommandLine.h"

namespace
{
std::vector<AnsiString>& KeptArguments()
{
    static std::vector<AnsiString> arguments;
    return arguments;
}
} // namespace

void TCommandLine::Keep(std::vector<AnsiString> arguments)
{
    KeptArguments() = std::move(arguments);
}

const std::vector<AnsiString>& TCommandLine::Arguments()
{
    return KeptArguments();
}

void TCommandLine::Clear()
{
    KeptArguments().clear();
}
