#include "Diagrams/Model/TDocumentation.h"

namespace
{
// Comment decoration and blank lines that source comments put before the first word.
constexpr const char* Leading = "\n\r */_";
constexpr std::size_t ShortLength = 80;
} // namespace

void TDocumentation::SetDescription(const AnsiString& text)
{
    const std::size_t start = text.find_first_not_of(Leading);
    description_ = start == AnsiString::npos ? AnsiString() : text.substr(start);
}

AnsiString TDocumentation::ShortDescription() const
{
    const std::size_t stop = description_.find('.');
    if (stop == AnsiString::npos || stop >= ShortLength)
        return description_.substr(0, ShortLength);
    return description_.substr(0, stop + 1);
}
