#pragma once

#include <vector>

#include "core/client/TClientConnection.h"
#include "core/data/TParams.h"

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

// Finds ":name" parameters in statement text. A colon is no parameter inside a '...',
// "..." or `...` literal, a $tag$...$tag$ body, a -- or /* */ comment, in "::" (a cast)
// or ":=" (an assignment), or when no name character follows it.
class TSQLParamParser
{
  public:
    static std::vector<TParamMark> Find(const AnsiString& sql);
    // Each name once, in order of first use.
    static std::vector<AnsiString> Names(const AnsiString& sql);
    // The statement with the driver's Placeholder(i) markers and the values of params by
    // name; a name used twice is bound at both places. Raises EDatabaseError
    // "Parameter 'name' not found" for a name the list lacks.
    static TBoundSQL Bind(const AnsiString& sql, const TParams& params,
                          const TClientConnection& driver);
};
