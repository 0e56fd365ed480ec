/*
 * Counts, while a TTokenizerReadings lives, the texts holding its marker that reach the
 * tokenizer's constructor, Tokens or Significant. Each of these three symbols is wrapped by the
 * linker: the wrapper notes the text, then forwards its arguments to the real function.
 * Construction sets the marker and zeroes the count, Count reads it, and destruction clears the
 * marker so later readings go uncounted.
 */
#include "TTokenizerReadings.h"

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text/TSQLTokenizer.h"

namespace
{

// The marker watched for and its readings; readings come from a run's worker threads too.
std::mutex watchMutex;
std::optional<std::string> watchedMarker;
// File-wide, so a second live instance would share it with the first.
int readings = 0;

// A text counts once however often the marker appears in it; with no marker set nothing counts.
void Note(std::string_view text)
{
    const std::lock_guard lock(watchMutex);
    if (watchedMarker && text.find(*watchedMarker) != std::string_view::npos)
        ++readings;
}

} // namespace

// The linker's names of TSQLTokenizer::TSQLTokenizer, TSQLTokenizer::Tokens and
// TSQLTokenizer::Significant: calls to them from every other object file come here first.
extern "C" {
void __real__ZN13TSQLTokenizerC1ESt17basic_string_viewIcSt11char_traitsIcEE10TSQLSyntax(
    TSQLTokenizer* self, std::string_view text, TSQLSyntax syntax);
void __wrap__ZN13TSQLTokenizerC1ESt17basic_string_viewIcSt11char_traitsIcEE10TSQLSyntax(
    TSQLTokenizer* self, std::string_view text, TSQLSyntax syntax)
{
    Note(text);
    __real__ZN13TSQLTokenizerC1ESt17basic_string_viewIcSt11char_traitsIcEE10TSQLSyntax(self, text,
                                                                                       syntax);
}

std::vector<TSQLToken>
__real__ZN13TSQLTokenizer6TokensESt17basic_string_viewIcSt11char_traitsIcEE10TSQLSyntax(
    std::string_view text, TSQLSyntax syntax);
std::vector<TSQLToken>
__wrap__ZN13TSQLTokenizer6TokensESt17basic_string_viewIcSt11char_traitsIcEE10TSQLSyntax(
    std::string_view text, TSQLSyntax syntax)
{
    Note(text);
    return __real__ZN13TSQLTokenizer6TokensESt17basic_string_viewIcSt11char_traitsIcEE10TSQLSyntax(
        text, syntax);
}

std::vector<TSQLToken>
__real__ZN13TSQLTokenizer11SignificantESt17basic_string_viewIcSt11char_traitsIcEE10TSQLSyntax(
    std::string_view text, TSQLSyntax syntax);
std::vector<TSQLToken>
__wrap__ZN13TSQLTokenizer11SignificantESt17basic_string_viewIcSt11char_traitsIcEE10TSQLSyntax(
    std::string_view text, TSQLSyntax syntax)
{
    Note(text);
    return __real__ZN13TSQLTokenizer11SignificantESt17basic_string_viewIcSt11char_traitsIcEE10TSQLSyntax(
        text, syntax);
}
}

TTokenizerReadings::TTokenizerReadings(std::string marker)
{
    const std::lock_guard lock(watchMutex);
    // Replaces any earlier marker and restarts the count at zero.
    watchedMarker = std::move(marker);
    readings = 0;
}

TTokenizerReadings::~TTokenizerReadings()
{
    const std::lock_guard lock(watchMutex);
    // From here Note finds no marker, so readings stops growing.
    watchedMarker.reset();
}

int TTokenizerReadings::Count() const
{
    const std::lock_guard lock(watchMutex);
    return readings;
}
