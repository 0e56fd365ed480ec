#pragma once

#include <functional>
#include <optional>

#include "core/text/TStrings.h"
#include "editor/TTableReference.h"

// Finds the table an alias stands for among the saved object names of the browsed schema (a
// quoted name exactly, an unquoted one without regard to case, the spelling the server folds
// it to first), or in the schema the statement names, and gives its owner and name as the
// server stores them.
class TTableLookup
{
  public:
    struct TFound {
        // Empty when the statement wrote none: the browsed schema.
        AnsiString Owner;
        AnsiString Name;
    };

    // quoteSimpleName is the dialect's quoting of one identifier: a spelling it leaves alone is
    // what the server makes of that name written without quotes.
    TTableLookup(const TStrings& savedNames, std::function<AnsiString(AnsiString)> quoteSimpleName);

    // Nothing when the table has no owner written and its name is not among the saved names.
    // A table of a written owner is that owner's, found or not among the saved names, and keeps
    // its own name, which may differ in case from the browsed schema's.
    std::optional<TFound> Find(const TTableReference& table) const;

  private:
    AnsiString Stored(const TTableReference::TPart& part) const;
    std::optional<AnsiString> SavedSpelling(const TTableReference::TPart& name) const;

    const TStrings& savedNames_;
    std::function<AnsiString(AnsiString)> quoteSimpleName_;
};
