/*
 * Runs the template filler on a copy of the lines and then writes that copy back into the
 * TStrings.
 */
#include "dialects/LoadObjectTemplate.h"

#include "core/access/TManagedConnection.h"
#include "core/settings/ObjectTemplates.h"
#include "dialects/ISQL.h"

AnsiString LoadObjectTemplate(TStrings* lines, const AnsiString& name, ObjectKind kind,
                              TManagedConnection* connection)
{
    std::vector<AnsiString> filled = lines->Lines();
    const AnsiString missingFolder = LoadObjectTemplateLines(
        filled, connection->ServerType, kind, name, connection->SQL->NewObjectOwner());
    // The lines are replaced with whatever the filler left in the copy, on either outcome; each
    // string is moved out of the copy.
    lines->Clear();
    for (AnsiString& line : filled)
        lines->Add(std::move(line));
    return missingFolder;
}
