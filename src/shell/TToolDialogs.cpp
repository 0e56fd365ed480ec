/*
 * Keeps one show function per tool in a map built on first use. Register replaces or erases it,
 * and Execute calls a copy, so the show may change its own registration while it runs.
 */
#include "shell/TToolDialogs.h"

#include <map>

namespace
{
std::map<ToolDialog, TToolDialogs::Show>& Tools()
{
    static std::map<ToolDialog, TToolDialogs::Show> tools;
    return tools;
}
} // namespace

void TToolDialogs::Register(ToolDialog tool, Show show)
{
    if (show)
        Tools()[tool] = std::move(show);
    else
        Tools().erase(tool);
}

bool TToolDialogs::Execute(ToolDialog tool, QWidget* owner)
{
    const auto found = Tools().find(tool);
    if (found == Tools().end())
        return false;
    const Show show = found->second;
    show(owner);
    return true;
}
