#pragma once

#include <vector>

#include "core/AnsiString.h"
#include "core/client/TClientKind.h"

class TClientConnection;

// The words a server reads as its own, as names of tables and columns.
namespace ReservedWordTables
{

// Every word the server takes as a name only between quotes, as it stores such a name
// (Firebird in upper case, the others in lower case), sorted: PostgreSQL's keywords but the
// unreserved ones (from the server); the keywords MariaDB lists that it refuses bare; the
// words of Firebird 3's reserved list that the server refuses bare.
std::vector<AnsiString> Words(TClientKind server, TClientConnection& session);
// Whether the server refuses the word as a bare table or column name: tried in statements
// that fail once they are read, so nothing is made.
bool RefusedBare(TClientKind server, TClientConnection& session, const AnsiString& word);

// The name between the server's identifier quotes, written here by hand so that a test does
// not lean on the code it tests.
AnsiString Quoted(TClientKind server, const AnsiString& name);

} // namespace ReservedWordTables
