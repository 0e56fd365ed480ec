#include "dialects/LoadObjectTemplate.h"

#include "core/access/TManagedConnection.h"
#include "core/settings/ObjectTemplates.h"
#include "dialects/ISQL.h"

void LoadObjectTemplate(TStrings* lines, const AnsiString& name, ObjectKind kind,
                        TManagedConnection* connection)
{
    std::vector<AnsiString> filled = lines->Lines();
    LoadObjectTemplateLines(filled, connection->ServerType, kind, name,
                            connection->SQL->NewObjectOwner());
    lines->Clear();
    for (AnsiString& line : filled)
        lines->Add(std::move(line));
}
