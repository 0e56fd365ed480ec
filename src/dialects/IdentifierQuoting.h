#pragma once

#include "core/AnsiString.h"
#include "dialects/ReservedWords.h"

// How a server treats an unquoted identifier: kept as typed, folded to lower case
// (PostgreSQL) or to upper case (Oracle, Firebird, DB2).
enum class IdentifierCase { AsTyped, FoldsLower, FoldsUpper };

// The text with every `quote` character doubled.
AnsiString DoubleQuotes(const AnsiString& text, char quote);

// True when the name can stand unquoted: letters, digits, "_" and "$", not starting with a
// digit, not one of the server's reserved words, and (for a folding server) already in the
// folded case.
bool IsPlainIdentifier(const AnsiString& name, IdentifierCase folding,
                       const TReservedWords& reserved = CommonReservedWords());

// The name as one identifier: unchanged when plain, else between open and close with close
// doubled inside, so that no name can end the identifier early.
AnsiString QuoteIdentifier(const AnsiString& name, IdentifierCase folding, char open, char close,
                           const TReservedWords& reserved = CommonReservedWords());

// An identifier possibly qualified by its owner ("owner.name", split at the first "."): each
// part quoted as its own identifier.
AnsiString QuoteOwnerName(const AnsiString& name, IdentifierCase folding, char open, char close,
                          const TReservedWords& reserved = CommonReservedWords());
