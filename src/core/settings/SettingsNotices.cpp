#include "core/settings/SettingsNotices.h"

#include <QtDebug>

namespace
{
std::vector<AnsiString>& Pending()
{
    static std::vector<AnsiString> notices;
    return notices;
}
} // namespace

void SettingsNotices::Add(const AnsiString& text)
{
    qWarning("%s", text.c_str());
    Pending().push_back(text);
}

std::vector<AnsiString> SettingsNotices::Take()
{
    return std::exchange(Pending(), {});
}
