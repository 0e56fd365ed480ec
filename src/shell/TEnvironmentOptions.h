#pragma once

#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "core/AnsiString.h"

// The values the environment options window edits: where each is stored, the window's
// default and, for numbers, the range it accepts. Reading, checking and writing them knows no
// widget; the window only moves values between these and its controls, found by name.
class TEnvironmentOptions
{
  public:
    enum class Kind { Bool, Number, Colour, Text };

    struct Setting {
        AnsiString Control;
        AnsiString Section;
        AnsiString Name;
        Kind Type;
        int Default = 0;
        AnsiString TextDefault = {};
        // Numbers only: the caption that names the field in a message, and the range.
        AnsiString Label = {};
        int Min = 0;
        int Max = 0;
    };

    // One row of the syntax colours page.
    struct SyntaxElement {
        const char* Label;
        const char* Key;
    };

    // A check box's state, a number field's text as typed, a colour, or a text.
    using Value = std::variant<bool, AnsiString, int>;
    // Keyed by control name.
    using Values = std::map<AnsiString, Value>;

    struct Problem {
        AnsiString Control;
        AnsiString Message;
    };

    static const std::vector<Setting>& Settings();
    static const std::vector<SyntaxElement>& SyntaxElements();

    // Every value with the window's default (writing the missing ones, as every read does);
    // numbers as the text their field shows.
    static Values Load();
    // The first value that cannot be stored: a number field that is empty, not a number or
    // out of its range, or a value missing or of the wrong kind.
    static std::optional<Problem> Check(const Values& values);
    // Writes every value, or none at all when one of them is wrong (Check's message is
    // raised then).
    static void Save(const Values& values);
};
