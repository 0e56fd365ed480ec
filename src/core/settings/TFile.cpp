/*
 * Derives a tab name from a file path and rebuilds the path on rename, both cutting at the last
 * slash.
 */
#include "core/settings/TFile.h"

#include <algorithm>
#include <cctype>

namespace
{

size_t FileNameStart(const AnsiString& path)
{
    const size_t slash = path.rfind('/');
    return slash == AnsiString::npos ? 0 : slash + 1;
}

AnsiString WithoutFirstSqlExtension(AnsiString name)
{
    static const AnsiString extension = ".sql";
    // Only the name's letters are lowered, so ".SQL" and ".Sql" both match the lowercase pattern.
    auto found = std::search(name.begin(), name.end(), extension.begin(), extension.end(),
                             [](char a, char b) { return std::tolower((unsigned char)a) == b; });
    if (found != name.end())
        name.erase(found, found + AnsiString::difference_type(extension.size()));
    return name;
}

} // namespace

TFile::TFile(const AnsiString& path)
    : Name(WithoutFirstSqlExtension(path.substr(FileNameStart(path)))), Path(path)
{
}

TFile::TFile(const AnsiString& name, const AnsiString& path, std::uint8_t flag)
    : Name(name), Path(path), Flag(flag)
{
}

void TFile::Rename(const AnsiString& newName)
{
    // "/work/Report.SQL" renamed to "Sales" gives "/work/Sales.sql".
    Path = Path.substr(0, FileNameStart(Path)) + newName + ".sql";
    Name = newName;
}
