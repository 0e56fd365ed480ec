#pragma once

#include <vector>

#include "core/client/TClientConnection.h"
#include "core/data/TParams.h"
#include "core/text/TSQLSyntax.h"

// One ":name" parameter written in a statement: its name and where it stands (the colon
// at Start, Length bytes including the colon).
struct TParamMark {
    AnsiString Name;
    std::size_t Start = 0;
    std::size_t Length = 0;
};

// A statement as the driver receives it: markers in place of the names, one value per
// marker in marker order.
struct TBoundSQL {
    AnsiString Sql;
    std::vector<TValue> Values;
};

// Finds ":name" parameters in statement text, read by the server's syntax: a colon is no
// parameter inside a literal, a quoted name or a comment, in "::" (a cast) or ":=" (an
// assignment), inside a PostgreSQL subscript ([1:2] is a slice), or when no letter follows it.
class TSQLParamParser
{
  public:
    static std::vector<TParamMark> Find(const AnsiString& sql, TSQLSyntax syntax);
    // Each name once, in order of first use.
    static std::vector<AnsiString> Names(const AnsiString& sql, TSQLSyntax syntax);
    // The statement with the driver's Placeholder(i) markers and the values of params by
    // name; a name used twice is bound at both places. Raises EDatabaseError
    // "Parameter 'name' not found" for a name the list lacks.
    static TBoundSQL Bind(const AnsiString& sql, TSQLSyntax syntax, const TParams& params,
                          const TClientConnection& driver);
    // As Bind, at the markers found already (a statement read once, TStatement).
    static TBoundSQL Bind(const AnsiString& sql, const std::vector<TParamMark>& marks,
                          const TParams& params, const TClientConnection& driver);
};
