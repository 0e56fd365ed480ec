// Cost of the settings store on the UI thread: one value written, one connect recorded
// with twenty saved logins, and the logins loaded at start; the salvage of a damaged file as
// its section grows (beside the load of the same file undamaged), and one change with a file
// near the size limit and with one far beyond it (set aside at start).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "BenchClock.h"
#include "core/settings/SettingsNotices.h"
#include "core/settings/TConfig.h"
#include "core/settings/TLoginManager.h"
#include "core/settings/TSettingsStore.h"

namespace
{

double Fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

template <typename Work> double MillisecondsPer(int rounds, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work(i);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / rounds;
}

// A settings file as the program writes it, with one section of that many values of about
// a hundred bytes each.
QByteArray SettingsText(int values)
{
    QJsonObject section;
    for (int i = 0; i < values; ++i)
        section[QString("Value%1").arg(i, 7, 10, QChar('0'))] =
            QString("a remembered text of a window, a grid or a statement, number %1, kept "
                    "for later")
                .arg(i);
    const QJsonObject big{{"values", section}};
    const QJsonObject own{{"keys", QJsonObject{{"Big", big}}}};
    const QJsonObject software{{"keys", QJsonObject{{"Quendralith", own}}}};
    return QJsonDocument(QJsonObject{{"keys", QJsonObject{{"Software", software}}}})
        .toJson(QJsonDocument::Indented);
}

// The same text with one line in the middle of the section cut short.
QByteArray Damaged(QByteArray text)
{
    const qsizetype middle = text.indexOf('\n', text.size() / 2) + 1;
    const qsizetype end = text.indexOf('\n', middle);
    text.replace(middle, end - middle, text.mid(middle, (end - middle) / 2));
    return text;
}

void Put(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

double CpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Milliseconds until a new store has read the file in folder (salvaged, set aside or loaded);
// cpuMs, when given, gets the processor's part of them (what the disk's flush and other
// programs on the machine do not lengthen).
double FirstReadMs(const QString& folder, double* cpuMs = nullptr)
{
    TSettingsStore store(folder.toStdString());
    const double cpuStart = CpuMs();
    const double ms = MillisecondsPer(1, [&](int) { store.KeyExists("\\Software"); });
    if (cpuMs)
        *cpuMs = CpuMs() - cpuStart;
    SettingsNotices::Take();
    return ms;
}

// Milliseconds of one value changed in the file in folder, read before.
double ChangeMs(const QString& folder)
{
    TSettingsStore store(folder.toStdString());
    store.OpenKey("\\Software\\Quendralith\\Bench", true);
    const double ms = MillisecondsPer(5, [&](int i) { store.WriteInteger("Value", i); });
    SettingsNotices::Take();
    return ms;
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

    // The fastest of seven rounds each (other programs on the machine only ever lengthen one):
    // the damaged file read, salvaged and written again whole (in all, and the processor's
    // part), and the same file undamaged read.
    double previous = 0;
    double previousCpu = 0;
    for (const int values : {10000, 20000, 40000}) {
        const QByteArray text = SettingsText(values);
        std::vector<double> salvages, cpus, loads;
        for (int round = 0; round < 7; ++round) {
            QTemporaryDir damaged;
            QTemporaryDir sound;
            Put(damaged.filePath(TSettingsStore::FileName), Damaged(text));
            Put(sound.filePath(TSettingsStore::FileName), text);
            double cpu = 0;
            salvages.push_back(FirstReadMs(damaged.path(), &cpu));
            cpus.push_back(cpu);
            loads.push_back(FirstReadMs(sound.path()));
        }
        const double salvage = Fastest(salvages);
        const double cpu = Fastest(cpus);
        std::printf("settings_salvage_%d_values_ms: %.1f\n", values, salvage);
        std::printf("settings_salvage_%d_values_cpu_ms: %.1f\n", values, cpu);
        std::printf("settings_load_%d_values_ms: %.1f\n", values, Fastest(loads));
        if (previous > 0) {
            std::printf("settings_salvage_%d_values_over_half: %.2f\n", values, salvage / previous);
            std::printf("settings_salvage_%d_values_cpu_over_half: %.2f\n", values,
                        cpu / previousCpu);
        }
        previous = salvage;
        previousCpu = cpu;
    }

    // Near the largest file kept, and a file far beyond it, which is set aside at start.
    const double bytesPerValue = double(SettingsText(10000).size()) / 10000;
    for (const auto& [name, megabytes] : {std::pair{"7mb", 7}, std::pair{"66mb", 66}}) {
        QTemporaryDir large;
        const QByteArray text = SettingsText(int((megabytes << 20) / bytesPerValue));
        Put(large.filePath(TSettingsStore::FileName), text);
        std::printf("settings_file_%s_bytes: %lld\n", name, (long long)text.size());
        std::printf("settings_first_read_%s_file_ms: %.1f\n", name, FirstReadMs(large.path()));
        std::printf("settings_change_%s_file_ms: %.1f\n", name, ChangeMs(large.path()));
    }
    QTemporaryDir small;
    std::printf("settings_change_new_file_ms: %.1f\n", ChangeMs(small.path()));
    return 0;
}
