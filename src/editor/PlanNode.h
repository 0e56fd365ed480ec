#pragma once

#include <array>

#include "core/AnsiString.h"

// One step of a server's execution plan: its id in the plan and the texts read from its row,
// T1 to T24; each server fills its own texts (TPlanRows says which).
struct PlanNode {
    int Id = 0;
    std::array<AnsiString, 24> Texts;

    const AnsiString& T(int number) const { return Texts.at(number - 1); }
    AnsiString& T(int number) { return Texts.at(number - 1); }
};
