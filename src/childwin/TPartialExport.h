#pragma once

#include <cstdint>

#include "core/AnsiString.h"

class TDataSet;

// What the user is told of rows written (to a file, to the clipboard) from a result that was not
// read to its end: they are only the rows read, and why the rest is missing.
class TPartialExport
{
  public:
    // where: what holds the rows ("file", "clipboard"); written: the rows it holds; unread: why
    // the rest of the result could not be read, empty when it simply was not. Empty when the
    // data set holds the whole result.
    static AnsiString Note(const TDataSet& data, const AnsiString& where, std::int64_t written,
                           const AnsiString& unread);
};
