#pragma once

#include <string>

// Counts the texts the SQL tokenizer reads that hold a marker, while it lives: every reading of
// SQL text goes through the tokenizer, whose constructor and whole-text readers the linker hands
// to counting wrappers in the editor tests (tests/CMakeLists.txt). One at a time.
class TTokenizerReadings
{
  public:
    explicit TTokenizerReadings(std::string marker);
    ~TTokenizerReadings();
    TTokenizerReadings(const TTokenizerReadings&) = delete;
    TTokenizerReadings& operator=(const TTokenizerReadings&) = delete;

    // Readings of a text holding the marker so far.
    int Count() const;
};
