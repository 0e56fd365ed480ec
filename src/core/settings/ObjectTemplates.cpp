/*
 * Finds the template file for a server type and an object kind, reads it and fills in its
 * placeholders. LoadObjectTemplateText checks the "Templates" folder and then the server folder
 * before reading, so a missing folder gives a report, not an exception. LoadObjectTemplateLines
 * splits the filled text into an editor's lines.
 */
#include "core/settings/ObjectTemplates.h"

#include <filesystem>

#include <QDate>
#include <QLocale>

#include "core/settings/TPreferences.h"
#include "core/text/TextRoutines.h"

namespace
{

bool FolderFound(const AnsiString& folder)
{
    // The error_code overload makes a folder that cannot be examined count as missing instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

TFilledTemplate FolderMissing(const AnsiString& folder)
{
    return {std::nullopt, "Directory '" + folder + "' cannot be found"};
}

// The lines of a text as an editor takes them: "\r\n" or "\n" ends a line, and a break at
// the very end makes no empty last line.
std::vector<AnsiString> SplitLines(const AnsiString& text)
{
    std::vector<AnsiString> lines;
    size_t start = 0;
    // "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b"; an empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == AnsiString::npos)
            end = text.size();
        AnsiString line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        // After a final break, start equals the size, so the loop ends without adding an empty
        // line.
        start = end + 1;
    }
    return lines;
}

} // namespace

AnsiString TemplateServerFolder(ServerType serverType)
{
    static const char* const folders[] = {"Oracle", "MSSQL",  "MySQL",    "PostgreSQL",
                                          "DB2",    "Sybase", "Interbase"};
    // The index is the code minus 2: Oracle (2) gives "Oracle" and Firebird (8) gives "Interbase".
    // None, Other and Informix (9) give the empty text.
    return serverType >= 2 && serverType <= 8 ? folders[serverType - 2] : "";
}

AnsiString TemplateKindFileName(ObjectKind kind)
{
    switch (kind) {
    case okFunction:
        return "Function";
    case okProcedure:
        return "Procedure";
    case okPackage:
        return "Package";
    case okPackageBody:
        return "PackageBody";
    case okTrigger:
        return "Trigger";
    case okJavaSource:
        return "Java";
    case okType:
        return "Type";
    default:
        return "";
    }
}

AnsiString FillTemplate(AnsiString text, const AnsiString& name, const AnsiString& owner,
                        const AnsiString& date)
{
    text = ReplaceAll(text, "#name#", name);
    text = ReplaceAll(text, "#owner#", owner);
    return ReplaceAll(text, "#date#", date);
}

TFilledTemplate LoadObjectTemplateText(ServerType serverType, ObjectKind kind,
                                       const AnsiString& name, const AnsiString& owner)
{
    // "Templates/" is appended to ProgramFolder as it stands, with no separator added.
    AnsiString folder = TPreferences::Instance()->ProgramFolder + "Templates/";
    if (!FolderFound(folder))
        return FolderMissing(folder);
    const AnsiString serverFolder = TemplateServerFolder(serverType);
    if (!serverFolder.empty()) {
        folder += serverFolder;
        if (!FolderFound(folder))
            return FolderMissing(folder);
        folder += "/";
    }
    // A kind with no file name gives a path ending in just ".tl".
    const AnsiString text = LoadFileText(folder + TemplateKindFileName(kind) + ".tl");
    // The date is taken at each load, so it is the day the template is filled in.
    const AnsiString today =
        QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    return {FillTemplate(text, name, owner, today), ""};
}

AnsiString LoadObjectTemplateLines(std::vector<AnsiString>& lines, ServerType serverType,
                                   ObjectKind kind, const AnsiString& name, const AnsiString& owner)
{
    TFilledTemplate filled = LoadObjectTemplateText(serverType, kind, name, owner);
    // When no text was loaded, the lines are left untouched.
    if (filled.Text)
        lines = SplitLines(*filled.Text);
    return filled.MissingFolder;
}
