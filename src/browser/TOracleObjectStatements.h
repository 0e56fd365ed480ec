#pragma once

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"

class ISQL;

// What the synonym dialog's fields hold.
struct TSynonymEntries {
    AnsiString Owner;
    AnsiString Name;
    AnsiString ObjectOwner;
    AnsiString ObjectName;
};

// The synonym and directory dialogs' statements (Oracle). Typed names stand bare where they
// can and are quoted otherwise; a path is a string literal with its quotes doubled. A missing
// entry is refused with a message.
class TOracleObjectStatements
{
  public:
    // The owner PUBLIC (any case) makes a public synonym; an owner equal to the login user,
    // or none, the bare name; another owner owner.name. The object part follows the same
    // rule without the public case.
    static AnsiString Synonym(ISQL& sql, ServerType server, const AnsiString& currentUser,
                              const TSynonymEntries& entries);
    static AnsiString Directory(ISQL& sql, ServerType server, const AnsiString& name,
                                const AnsiString& path);
};
