#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/AnsiString.h"

// A completion item's display text as the dialects write it: "\image{n}" picks the picture,
// "\column{}" starts the next column, "\color{clGreen}" (a colour name, "$00BBGGRR" or a
// decimal 0x00BBGGRR value) colours the text after it. Unknown codes are dropped.
class TCompletionFormat
{
  public:
    struct TRun {
        AnsiString Text;
        // 0x00BBGGRR; none keeps the list's text colour.
        std::optional<std::uint32_t> Color;
        bool operator==(const TRun&) const = default;
    };
    using TColumn = std::vector<TRun>;

    int Image = -1;
    std::vector<TColumn> Columns;

    static TCompletionFormat Parse(const AnsiString& itemText);
    // The plain text of one column, codes removed.
    AnsiString ColumnText(int column) const;
    // The value of a colour name or number; none when it names nothing known.
    static std::optional<std::uint32_t> ColorValue(const AnsiString& name);
};
