#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"
#include "core/text/TextRoutines.h"

// Templates of new stored program objects: program folder + "Templates/" + server folder +
// "/" + kind file name + ".tl", plain text files the user may edit, with the placeholders
// "#name#", "#owner#" and "#date#".

// "Oracle", "MSSQL", "MySQL", "PostgreSQL", "DB2", "Sybase", "Interbase" for the server
// types 2 to 8; empty for the others, whose templates lie in "Templates/" itself.
AnsiString TemplateServerFolder(ServerType serverType);
// "Function", "Procedure", "Package", "PackageBody", "Trigger", "Java", "Type"; empty for
// the other kinds.
AnsiString TemplateKindFileName(ObjectKind kind);

// Replaces every "#name#" (exact case), then every "#owner#", then every "#date#"; so a
// name holding "#owner#" gets the owner too.
AnsiString FillTemplate(AnsiString text, const AnsiString& name, const AnsiString& owner,
                        const AnsiString& date);

// A template filled in, or the report of the folder it is missing from for the caller to show
// in the "Error" box: settings know no window.
struct TFilledTemplate {
    std::optional<AnsiString> Text;
    // "Directory '<folder>' cannot be found" when there is no text.
    AnsiString MissingFolder;
};

// The filled-in template (the date is today's in the system's short format). A missing
// "Templates" or server folder gives no text and its report; a missing file raises
// "Cannot open file <path>".
TFilledTemplate LoadObjectTemplateText(ServerType serverType, ObjectKind kind,
                                       const AnsiString& name, const AnsiString& owner);
// The same into an editor's lines, which keep what they held when nothing is loaded; gives the
// missing folder's report, empty when the lines were loaded.
AnsiString LoadObjectTemplateLines(std::vector<AnsiString>& lines, ServerType serverType,
                                   ObjectKind kind, const AnsiString& name,
                                   const AnsiString& owner);
