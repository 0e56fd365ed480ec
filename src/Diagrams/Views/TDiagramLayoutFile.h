#pragma once

#include <map>
#include <optional>

#include "core/AnsiString.h"

// The diagram layout file: an ini file read whole, whose section and key names compare
// ignoring letter case. Integers are decimal, or hexadecimal after "$" or "0x"; a value that
// is missing or no number is absent. The program only reads it.
class TDiagramLayoutFile
{
  public:
    // The file beside the executable, named after it with the extension ".kelModel".
    static AnsiString DefaultFileName();
    static TDiagramLayoutFile FromText(const AnsiString& text);
    // Null when the file cannot be read.
    static std::optional<TDiagramLayoutFile> Read(const AnsiString& fileName);

    bool SectionExists(const AnsiString& section) const;
    std::optional<int> ReadInteger(const AnsiString& section, const AnsiString& key) const;
    int ReadInteger(const AnsiString& section, const AnsiString& key, int fallback) const;
    bool ReadBool(const AnsiString& section, const AnsiString& key, bool fallback) const;

  private:
    static AnsiString Folded(const AnsiString& name);
    std::map<AnsiString, std::map<AnsiString, AnsiString>> sections_;
};
