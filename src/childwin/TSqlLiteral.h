#pragma once

#include <string>
#include <string_view>

#include "core/FieldType.h"
#include "core/settings/ConnectionKinds.h"

// A value written into an SQL statement as the server of the given kind reads it back: null
// for NULL; numbers bare; text, dates and times in apostrophes with apostrophes doubled (and
// backslashes doubled for MySQL, whose strings escape with them; N'...' for SQL Server and
// SQL Anywhere, whose plain strings lose characters outside the code page); booleans as
// true/false where the server has them and 1/0 elsewhere; binary values as the server's
// hexadecimal literal. Oracle gets typed date and timestamp literals. A Firebird value longer
// than one literal holds (16,383 characters of text, 65,535 bytes) is written as literals
// joined by "||", the first cast to a blob, which has no length limit.
class TSqlLiteral
{
  public:
    static void Append(ServerType server, TFieldType type, std::string_view cell, bool isNull,
                       std::string& sql);

    static constexpr std::size_t FirebirdTextPiece = 16383;
    static constexpr std::size_t FirebirdBinaryPiece = 65535;

  private:
    static void AppendQuoted(ServerType server, std::string_view text, std::string& sql);
    static void AppendBinary(ServerType server, std::string_view bytes, std::string& sql);
    static void AppendFirebirdText(std::string_view text, std::string& sql);
    static void AppendFirebirdBinary(std::string_view bytes, std::string& sql);
    static bool Numeric(TFieldType type);
};
