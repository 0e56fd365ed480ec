/*
 * Lists every option of the environment options window as a Setting and moves values between the
 * settings store and a map keyed by control name. Load reads each one, numbers as the text their
 * field shows. Check walks the settings in list order and returns the first value that is missing,
 * of the wrong kind or out of range. Save runs Check and writes only when it passes, all inside
 * one config batch.
 */
#include "shell/TEnvironmentOptions.h"

#include <charconv>

#include "core/Exception.h"
#include "core/settings/TConfig.h"
#include "core/text/ColorValues.h"

namespace
{
using Kind = TEnvironmentOptions::Kind;
using Setting = TEnvironmentOptions::Setting;

constexpr const char* Preferences = "Environment\\Preferences";
constexpr const char* Editor = "Environment\\Editor";
constexpr const char* Formatter = "Environment\\Editor\\Formater";
// The trailing backslash lets an element key be appended as a subsection: "Comment" gives
// ...\Syntax colors\Comment.
constexpr const char* SyntaxSection = "Environment\\Editor\\Syntax colors\\";

// A stored font size outside this range is shown as the usual size.
constexpr int SmallestShownFontSize = 5;
constexpr int LargestFontSize = 100;
constexpr int ShownFontSize = 10;

// The bool default is kept in the int Default as 1 or 0; Read turns it back with != 0.
Setting Flag(const char* control, const char* section, const char* name, bool byDefault)
{
    return {control, section, name, Kind::Bool, byDefault ? 1 : 0};
}

// The default is an integer, but the value travels as text; Min and Max are both accepted, as
// WrongValue compares inclusively.
Setting Number(const char* control, const char* section, const char* name, int byDefault,
               const char* label, int min, int max)
{
    return {control, section, name, Kind::Number, byDefault, {}, label, min, max};
}

Setting Colour(const char* control, const char* section, const char* name, TColor byDefault)
{
    return {control, section, name, Kind::Colour, byDefault};
}

// An element's starting colour and style; its background always starts as clNone instead.
struct SyntaxDefaults {
    TColor Foreground;
    bool Bold;
    bool Italic;
};

// Built once; its row order fixes the order of SyntaxElements and of the syntax settings. Each
// element pairs the page label with the key used in section and control names.
const std::vector<std::pair<TEnvironmentOptions::SyntaxElement, SyntaxDefaults>>& SyntaxTable()
{
    static const std::vector<std::pair<TEnvironmentOptions::SyntaxElement, SyntaxDefaults>> table =
        {
            {{"Comment", "Comment"}, {0x808080, false, true}},
            {{"Data type", "DataType"}, {0x008000, false, false}},
            {{"Function", "Function"}, {0x008080, false, false}},
            {{"Identifier", "Identifier"}, {Colors::clNone, false, false}},
            {{"Key", "Key"}, {0xFF0000, false, false}},
            {{"Number", "Number"}, {0x000080, false, false}},
            {{"Space", "Space"}, {Colors::clNone, false, false}},
            {{"String", "String"}, {0x0000FF, false, false}},
            {{"Symbol", "Symbol"}, {0xFF0000, false, false}},
            {{"Variable", "Variable"}, {0x800080, false, false}},
            {{"Default package", "Package"}, {0x800080, true, false}},
            {{"PL/SQL", "PLSQL"}, {0x000080, true, false}},
        };
    return table;
}

// Fixed settings come before the syntax ones, so Check reports a wrong editor value before any
// colour.
std::vector<Setting> BuildSettings()
{
    std::vector<Setting> settings = {
        Flag("cbUseTab", Formatter, "UseTab", false),
        Number("edtSpaces", Formatter, "IndentSpaces", 4, "Spaces", 0, 999),
        Flag("cbUppercase", Formatter, "UpperKeywords", true),
        Flag("cbSubselect", Formatter, "SubBrackets", true),
        Flag("cbCondition", Formatter, "CondBrackets", true),
        Flag("cbAfterComma", Formatter, "AfterComma", true),
        Flag("cbBeforeComma", Formatter, "BeforeComma", false),
        Flag("cbSavePos", Preferences, "SaveDesktop", true),
        Flag("cbAutoStretch", Preferences, "AutoStretch", false),
        Flag("cbDatabasesBar", Preferences, "DatabaseNameBarVisible", true),
        Number("cseSize", Editor, "FontSize", 0, "Size", 4, LargestFontSize),
        {"cbFonts", Editor, "FontName", Kind::Text, 0, "Courier New"},
        Colour("clrbColor", Editor, "BackgroundColor", Colors::clWindow),
        Number("cseTabSpace", Editor, "TabSpace", 4, "Tab width", 1, 100),
        Flag("SmartTabs", Editor, "SmartTabs", true),
        Flag("TabToSpace", Editor, "TabToSpace", true),
        Flag("cbBrackets", Editor, "HighlightBrackets", false),
        Colour("clrbBracketColor", Editor, "MatchBracketColor", 0xFF0000),
        Colour("clrbActiveLine", Editor, "ActiveLineColor", 0xE3F0E2),
        Colour("clrbZebra", Preferences, "GridZebraColor", 0xF0F0F0),
        Number("cseRightEdge", Editor, "RightEdge", 80, "Right edge at", 0, 999),
        Flag("cbGutter", Editor, "ShowGutter", true),
        Flag("cbLineNumbers", Editor, "ShowLineNumbers", false),
        Flag("cbCompletion", Editor, "CompletionProposal", true),
        Number("cseCompletionInterval", Editor, "CompletionTimeInterval", 100, "Time interval", 1,
               9000),
        Number("cseTablesChangeDelay", Editor, "TablesChangeDelay", 0, "Change delay", 0, 9000),
        Flag("cbHistory", Preferences, "SaveHistory", true),
        Number("cseHistoryLines", Editor, "MaxHistoryLines", 15, "Maximum history file positions",
               5, 9000),
    };
    // Four settings per element, named prefix plus key: "Comment" gives FgComment, BgComment,
    // boldComment and italicComment, stored as foreground, background, bold and italic under its
    // own subsection.
    for (const auto& [element, defaults] : SyntaxTable()) {
        const AnsiString section = AnsiString(SyntaxSection) + element.Key;
        const AnsiString key = element.Key;
        settings.push_back({"Fg" + key, section, "foreground", Kind::Colour, defaults.Foreground});
        settings.push_back({"Bg" + key, section, "background", Kind::Colour, Colors::clNone});
        settings.push_back({"bold" + key, section, "bold", Kind::Bool, defaults.Bold});
        settings.push_back({"italic" + key, section, "italic", Kind::Bool, defaults.Italic});
    }
    return settings;
}

TConfig* Open(const Setting& setting)
{
    return TConfig::Instance()->OpenSection(setting.Section);
}

// "12" gives 12; "", "12a", " 7", "+5" and digits too large for an int give nullopt, and "-3",
// which from_chars parses, is refused by the leading-minus test.
std::optional<int> WholeNumber(const AnsiString& text)
{
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end || text.front() == '-')
        return std::nullopt;
    return number;
}

// Only FontSize is corrected: its stored default 0, or anything below 5 or above 100, shows as
// "10".
AnsiString ShownNumber(const Setting& setting, int stored)
{
    if (setting.Name == "FontSize" && (stored < SmallestShownFontSize || stored > LargestFontSize))
        stored = ShownFontSize;
    return std::to_string(stored);
}

// Each kind comes back as the alternative WrongValue expects: bool, text for numbers, int for
// colours, string for text; Text and any value outside the enum fall through to the string read.
TEnvironmentOptions::Value Read(const Setting& setting)
{
    switch (setting.Type) {
    case Kind::Bool:
        return Open(setting)->ReadBool(setting.Name, setting.Default != 0);
    case Kind::Number:
        return ShownNumber(setting, Open(setting)->ReadInteger(setting.Name, setting.Default));
    case Kind::Colour:
        return Open(setting)->ReadInteger(setting.Name, setting.Default);
    case Kind::Text:
        break;
    }
    return Open(setting)->ReadString(setting.Name, setting.TextDefault);
}

// A null value means the control is absent from the map, and it gets the same message as a wrong
// alternative. Only numbers are checked further: "1000" for Spaces (0 to 999) is refused with its
// range.
std::optional<AnsiString> WrongValue(const Setting& setting,
                                     const TEnvironmentOptions::Value* value)
{
    const bool rightKind =
        value && ((setting.Type == Kind::Bool && std::holds_alternative<bool>(*value)) ||
                  (setting.Type == Kind::Colour && std::holds_alternative<int>(*value)) ||
                  (setting.Type != Kind::Bool && setting.Type != Kind::Colour &&
                   std::holds_alternative<AnsiString>(*value)));
    if (!rightKind)
        return "No value was given for \"" + setting.Name + "\".";
    if (setting.Type != Kind::Number)
        return std::nullopt;
    const std::optional<int> number = WholeNumber(std::get<AnsiString>(*value));
    if (number && *number >= setting.Min && *number <= setting.Max)
        return std::nullopt;
    return "\"" + setting.Label + "\" must be a whole number from " + std::to_string(setting.Min) +
           " to " + std::to_string(setting.Max) + ".";
}

// Relies on Check having passed for this value: the alternative and, for a number, its parsed text
// are taken out without a test.
void Write(const Setting& setting, const TEnvironmentOptions::Value& value)
{
    switch (setting.Type) {
    case Kind::Bool:
        Open(setting)->WriteBool(setting.Name, std::get<bool>(value));
        return;
    case Kind::Number:
        Open(setting)->WriteInteger(setting.Name, *WholeNumber(std::get<AnsiString>(value)));
        return;
    case Kind::Colour:
        Open(setting)->WriteInteger(setting.Name, std::get<int>(value));
        return;
    case Kind::Text:
        Open(setting)->WriteString(setting.Name, std::get<AnsiString>(value));
        return;
    }
}
} // namespace

// Built on first use; this order is the one Load, Check and Save walk.
const std::vector<Setting>& TEnvironmentOptions::Settings()
{
    static const std::vector<Setting> settings = BuildSettings();
    return settings;
}

const std::vector<TEnvironmentOptions::SyntaxElement>& TEnvironmentOptions::SyntaxElements()
{
    static const std::vector<SyntaxElement> elements = [] {
        std::vector<SyntaxElement> listed;
        for (const auto& row : SyntaxTable())
            listed.push_back(row.first);
        return listed;
    }();
    return elements;
}

// Every setting gets an entry, so a map straight from Load lacks no control.
TEnvironmentOptions::Values TEnvironmentOptions::Load()
{
    Values values;
    for (const Setting& setting : Settings())
        values[setting.Control] = Read(setting);
    return values;
}

std::optional<TEnvironmentOptions::Problem> TEnvironmentOptions::Check(const Values& values)
{
    for (const Setting& setting : Settings()) {
        const auto found = values.find(setting.Control);
        const std::optional<AnsiString> wrong =
            WrongValue(setting, found == values.end() ? nullptr : &found->second);
        if (wrong)
            return Problem{setting.Control, *wrong};
    }
    return std::nullopt;
}

void TEnvironmentOptions::Save(const Values& values)
{
    // Checked before the batch opens, so a wrong value raises its message with nothing written;
    // Check also ensures the at below finds every control.
    if (const std::optional<Problem> problem = Check(values))
        throw Exception(problem->Message);
    TConfig::Batch batch;
    for (const Setting& setting : Settings())
        Write(setting, values.at(setting.Control));
    batch.Commit();
}
