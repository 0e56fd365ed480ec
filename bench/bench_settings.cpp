// Cost of the settings store on the UI thread: one value written, one connect recorded
// with twenty saved logins, and the logins loaded at start.
#include <chrono>
#include <cstdio>

#include <QTemporaryDir>

#include "core/settings/TConfig.h"
#include "core/settings/TLoginManager.h"
#include "core/settings/TSettingsStore.h"

namespace
{

template <typename Work> double MillisecondsPer(int rounds, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work(i);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

} // namespace

int main()
{
    QTemporaryDir folder;
    TSettingsStore::SetFolder(folder.path().toStdString());
    TLoginManager::SetSecretStore(nullptr);

    const double write = MillisecondsPer(
        200, [](int i) { TConfig::Instance()->OpenSection("Bench")->WriteInteger("Value", i); });
    TLoginManager logins;
    for (int i = 0; i < 20; ++i)
        logins.Add("user" + std::to_string(i), "server", "secret", 5, "PostgreSQL", 0, "db", 5432,
                   true);
    const double add = MillisecondsPer(50, [&](int i) {
        logins.Add("user" + std::to_string(i % 20), "server", "secret", 5, "PostgreSQL", 0, "db",
                   5432, true);
    });
    const double load = MillisecondsPer(50, [&](int) { logins.LoadAll(); });

    std::printf("settings_write_ms: %.3f\n", write);
    std::printf("login_add_with_20_logins_ms: %.3f\n", add);
    std::printf("login_load_20_logins_ms: %.3f\n", load);
    return 0;
}
