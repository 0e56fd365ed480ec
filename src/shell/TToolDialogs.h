#pragma once

#include <functional>

class QWidget;

// The modal tools of the main window that other windows' code provides.
enum class ToolDialog { EnvironmentOptions, ToolbarEditor };

// Where each tool says how it is shown; until a tool registers, its command shows nothing.
class TToolDialogs
{
  public:
    // Shows the tool modally with the given owner and frees it afterwards.
    using Show = std::function<void(QWidget* owner)>;

    // An empty function removes the registration.
    static void Register(ToolDialog tool, Show show);
    // False, showing nothing, when the tool is not registered.
    static bool Execute(ToolDialog tool, QWidget* owner);
};
