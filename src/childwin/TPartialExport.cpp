/*
 * Builds the message telling the user that an export holds only part of a result, and why.
 */
#include "childwin/TPartialExport.h"

#include <string>

#include "core/data/TDataSet.h"

namespace
{

AnsiString Rows(std::int64_t rows)
{
    // "1 row", but "0 rows" and "2 rows".
    return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

} // namespace

AnsiString TPartialExport::Note(const TDataSet& data, const AnsiString& where, std::int64_t written,
                                const AnsiString& unread)
{
    // Nothing is said when the whole result was read and no error or early end occurred.
    if (unread.empty() && !data.EndedEarly() && data.AllFetched())
        return "";
    const std::int64_t read = data.RowCount();
    // Equal counts mean no filter dropped rows. Writing 30 of 120 rows gives "holds the 30 rows
    // the grid shows of the 120 rows read".
    const AnsiString held = written == read
                                ? "The " + where + " holds only the " + Rows(read) + " read"
                                : "The " + where + " holds the " + Rows(written) +
                                      " the grid shows of the " + Rows(read) + " read";
    return held + (unread.empty() ? ": the rest of the result was not read."
                                  : ": the rest of the result could not be read: " + unread);
}
