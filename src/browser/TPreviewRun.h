#pragma once

#include <functional>
#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class IBaseConnection;
class IBaseQuery;

// Where in the statement text a server placed its error (1-based; -1 where unknown).
struct TErrorPosition {
    int Line = -1;
    int Column = -1;
};

// The preview's run of a statement: inside the transaction already open on the connection
// (nothing committed), or in one of its own, committed after a good run; a statement the
// server refuses inside a transaction block (PostgreSQL's VACUUM, CREATE INDEX CONCURRENTLY,
// ...) runs on its own, as the dialogs' Execute runs it. A failure rolls the
// own transaction back, reports the error's position where the server gave one, and is
// raised again as it came (a database error's codes, position and lost connection kept).
class TPreviewRun
{
  public:
    using TErrorAt = std::function<void(TErrorPosition)>;
    // One statement of a text that holds several, and the line of the text it starts on.
    struct TPiece {
        AnsiString Text;
        int Line = 1;
    };

    static void Run(IBaseConnection& connection, ServerType server, IBaseQuery& query,
                    const AnsiString& text, const TErrorAt& errorAt);
    // The statements one after another, in one transaction as Run runs one (ownTransaction:
    // none is open); the first that fails stops the run, its place told in lines of the whole
    // text.
    static void RunPieces(IBaseConnection& connection, ServerType server, IBaseQuery& query,
                          const std::vector<TPiece>& pieces, bool ownTransaction,
                          const TErrorAt& errorAt);
    // The statements of a text that holds several, each ended by a ";" at a line end, as a
    // multi-statement run sends them; read as the session reads text (its syntax).
    static std::vector<TPiece> Pieces(const AnsiString& text, TSQLSyntax syntax);
    // Whether the server refuses the statement inside a transaction block.
    static bool RunsOutsideTransaction(ServerType server, const AnsiString& text);
    // Runs the text on the query; ownTransaction decides whether a failure rolls back.
    static void RunStatement(IBaseConnection& connection, IBaseQuery& query, const AnsiString& text,
                             bool ownTransaction, const TErrorAt& errorAt);
    // A text of nothing but blanks is no statement: it is refused with a message, so that
    // nothing is run and nothing reported as done.
    static void RefuseEmpty(const AnsiString& text);
};
