#pragma once

#include "core/AnsiString.h"

// Text work on the sources of SQL Server programs, apart from any server.
class TMsSourceText
{
  public:
    // The source with its first CREATE keyword turned into ALTER, so that it replaces the
    // program that exists. Comments (nested block comments included), string literals and
    // quoted or bracketed identifiers are skipped: a "create" inside them is not the
    // statement's. A source that already says CREATE OR ALTER, or has no CREATE, comes back
    // unchanged.
    static AnsiString CreateAsAlter(const AnsiString& source);
};
