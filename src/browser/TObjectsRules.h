#pragma once

#include <vector>

#include "childwin/IUserPrompt.h"
#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"
#include "core/text/TextRoutines.h"

struct TCallRows;

// The stored objects window's decisions, kept apart from its widgets: the questions it asks,
// what an answer to the change question means, and which commands a selected object offers.
class TObjectsRules
{
  public:
    // What happens to edits of the current object when the user moves to another.
    enum class TChange { Compile, Discard, KeepEditing };

    static constexpr const char* ChangeCaption = "Change confirmation";
    static constexpr const char* ChangeQuestion =
        "You are about to change your current object, but changes you have made were not "
        "saved. What do you want to do?";

    // Yes compiles, No drops the edits, Cancel (or closing the box) keeps editing.
    static TChange ChangeOf(IUserPrompt::TChoice choice);
    static AnsiString DropQuestion(ObjectKind kind, const AnsiString& name);
    // The name up to its first "."; the whole name when it has none.
    static AnsiString PackagePart(const AnsiString& name);
    // Functions and procedures run; packages, package bodies and triggers do not.
    static bool CanExecute(bool valid, ObjectKind kind);
    // Moving between members of one Oracle package keeps the editor's text.
    static bool KeepsSource(ServerType server, ObjectKind kind, ObjectKind previousKind,
                            const AnsiString& name, const AnsiString& previousName);
    // The list cell a server's source reader identifies an object by: 2 (its oid or qualified
    // name) on PostgreSQL and DB2, else 0 (the name).
    static int SourceIdColumn(ServerType server);
    static AnsiString CompileHeader(const AnsiString& name);
    // The log lines of the rows a call returned: the column names, then each row, cells
    // between TABs, NULL as the results grid shows it, binary values in hexadecimal; a last
    // line counts the rows not kept.
    static std::vector<AnsiString> RowsText(const TCallRows& rows);
    // Whether a program list's name is that of an object made under the typed name: the same
    // name in any letter case (the server may fold it), or it followed by its argument types.
    static bool ListedAs(const AnsiString& typed, const AnsiString& listed);
};
