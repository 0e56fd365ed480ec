#pragma once

#include <vector>

#include "core/AnsiString.h"

// A list of text lines: name lists, completion lists, an editor's lines, message logs.
class TStrings
{
  public:
    TStrings() = default;
    TStrings(std::initializer_list<AnsiString> lines) : lines_(lines) {}

    int Count() const { return int(lines_.size()); }
    bool IsEmpty() const { return lines_.empty(); }
    const AnsiString& operator[](int index) const { return lines_[index]; }
    AnsiString& operator[](int index) { return lines_[index]; }
    void Add(AnsiString line) { lines_.push_back(std::move(line)); }
    void Insert(int index, AnsiString line)
    {
        lines_.insert(lines_.begin() + index, std::move(line));
    }
    void Delete(int index) { lines_.erase(lines_.begin() + index); }
    void Clear() { lines_.clear(); }
    // The position of the first line equal to text, -1 when there is none.
    int IndexOf(const AnsiString& text) const;

    // The lines joined, each ended by "\n".
    AnsiString Text() const;
    // Replaces the lines by those of text, split at "\n" (a "\r" before it is dropped).
    void SetText(const AnsiString& text);

    const std::vector<AnsiString>& Lines() const { return lines_; }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

    bool operator==(const TStrings&) const = default;

  private:
    std::vector<AnsiString> lines_;
};
