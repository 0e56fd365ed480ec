#pragma once

#include "core/AnsiString.h"

// The description of an entity; a box shows its first sentence as its hint.
class TDocumentation
{
  public:
    const AnsiString& Description() const { return description_; }
    void SetDescription(const AnsiString& text);
    AnsiString ShortDescription() const;

  private:
    AnsiString description_;
};
