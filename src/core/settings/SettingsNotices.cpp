/*
 * Keeps a process-wide list of notices and an optional listener in function-local statics made at
 * first use. Add logs a notice, queues it and then calls the listener. SaveFailed and
 * SaveSucceeded share a flag, so a run of failing saves gives one notice.
 */
#include "core/settings/SettingsNotices.h"

#include <QtDebug>

namespace
{
std::vector<AnsiString>& Pending()
{
    static std::vector<AnsiString> notices;
    return notices;
}

std::function<void()>& Listener()
{
    static std::function<void()> listener;
    return listener;
}

bool& SaveFailing()
{
    static bool failing = false;
    return failing;
}
} // namespace

void SettingsNotices::Add(const AnsiString& text)
{
    qWarning("%s", text.c_str());
    Pending().push_back(text);
    if (Listener())
        Listener()();
}

std::vector<AnsiString> SettingsNotices::Take()
{
    // The exchange hands back the queue and leaves an empty one in its place.
    return std::exchange(Pending(), {});
}

void SettingsNotices::SetListener(std::function<void()> listener)
{
    Listener() = std::move(listener);
}

void SettingsNotices::SaveFailed(const AnsiString& failure)
{
    // The exchange returns the earlier flag, so only the first failure after the start or after a
    // successful save adds a notice.
    if (std::exchange(SaveFailing(), true))
        return;
    Add(failure + " The program goes on; settings changed until the file can be written are not "
                  "kept.");
}

void SettingsNotices::SaveSucceeded()
{
    SaveFailing() = false;
}
