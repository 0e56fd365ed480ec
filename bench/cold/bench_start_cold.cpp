// Start-up of the real program from a cold file cache, and again warm, against the minimal Qt
// main window, interleaved in one run. The saved demo login is the profile (the connect dialog
// answered with Cancel), as in bench_start's seeded figure.
//
// "Cold" here: before each cold start, every file either program reads on its way to the
// main window (the executable, each shared object and plugin the loader maps, the plugin
// folders Qt scans, the fonts and their configuration and caches, the program's own folder and
// the profile) is dropped from the page cache with posix_fadvise(DONTNEED), for both programs
// alike. The cache is not dropped machine-wide: pages other running processes map (libc, and
// Qt's libraries while colleagues' programs run) stay, so cold_resident_share tells what part
// of those files was still cached when the program started.
//
// Beside the wall times, each start's processor time on its main thread up to the main window
// (the `_cpu_` figures): the work itself, which the machine's load changes far less.
//
// This program links no Qt of its own, so that it does not hold Qt's pages in the cache itself.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../StartFigures.h"

namespace fs = std::filesystem;

namespace
{
constexpr int Rounds = 15;
constexpr int TimeoutMs = 60000;

using Files = std::set<std::string>;

struct Timed {
    double Ms = -1;
    double CpuMs = -1;
    bool Shown = false;
};

// The processor time the program's main thread has had so far: up to the main window both
// programs run on that thread alone, so this is their work, whatever the machine's load.
double MainThreadCpuMs(pid_t program)
{
    std::ifstream stats("/proc/" + std::to_string(program) + "/schedstat");
    double nanoseconds = -1;
    stats >> nanoseconds;
    return stats ? nanoseconds / 1e6 : -1;
}

std::string Folder()
{
    return fs::canonical("/proc/self/exe").parent_path().string();
}

// Starts the program with the start probe on the given profile and extra environment; the
// milliseconds until it printed its "shown" line, and whether it did.
Timed TimedStart(const std::string& program, const std::string& profile,
                 const std::vector<std::string>& extra = {})
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QUENDRALITH_CONFIG_DIR", (profile + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (profile + "/data").c_str(), 1);
        setenv("QUENDRALITH_START_PROBE", "cancel", 1);
        for (const std::string& variable : extra)
            putenv(const_cast<char*>(variable.c_str()));
        execl(program.c_str(), program.c_str(), nullptr);
        _exit(127);
    }
    close(out[1]);
    Timed timed;
    std::string text;
    pollfd waiting{out[0], POLLIN, 0};
    while (text.find('\n') == std::string::npos && poll(&waiting, 1, TimeoutMs) > 0) {
        char buffer[256];
        const ssize_t read = ::read(out[0], buffer, sizeof buffer);
        if (read <= 0)
            break;
        text.append(buffer, size_t(read));
    }
    timed.Ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    timed.Shown = text.rfind("shown", 0) == 0;
    timed.CpuMs = MainThreadCpuMs(child);
    close(out[0]);
    waitpid(child, nullptr, 0);
    return timed;
}

// The shared objects the loader mapped for one start, as it reports them.
Files LoadedObjects(const std::string& program, const std::string& profile)
{
    const std::string log = profile + "/loader";
    TimedStart(program, profile, {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + log});
    Files objects{program};
    for (const auto& entry : fs::directory_iterator(profile))
        if (entry.path().filename().string().rfind("loader.", 0) == 0) {
            std::ifstream lines(entry.path());
            for (std::string line; std::getline(lines, line);)
                if (const auto at = line.find("calling init: "); at != std::string::npos)
                    objects.insert(line.substr(at + 14));
            fs::remove(entry.path());
        }
    return objects;
}

void AddTree(Files& files, const fs::path& folder)
{
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (entry->is_regular_file(error))
            files.insert(entry->path().string());
}

void AddFolder(Files& files, const fs::path& folder)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            files.insert(entry.path().string());
}

// Everything either program reads from disk on its way to the main window.
Files StartFiles(const std::vector<std::string>& programs, const std::string& profile)
{
    Files files;
    for (const std::string& program : programs) {
        for (const std::string& object : LoadedObjects(program, profile)) {
            files.insert(object);
            // Qt reads the metadata of every plugin in a folder it loads one from.
            if (object.find("/plugins/") != std::string::npos)
                AddFolder(files, fs::path(object).parent_path());
        }
        AddFolder(files, fs::path(program).parent_path());
    }
    for (const char* folder : {"/etc/fonts", "/usr/share/fontconfig", "/var/cache/fontconfig",
                               "/usr/share/fonts", "/usr/local/share/fonts"})
        AddTree(files, folder);
    AddTree(files, profile);
    return files;
}

void Evict(const Files& files)
{
    for (const std::string& file : files)
        if (const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            close(fd);
        }
}

// The share of the files' pages in the page cache.
double ResidentShare(const Files& files)
{
    const long page = sysconf(_SC_PAGESIZE);
    size_t pages = 0;
    size_t resident = 0;
    for (const std::string& file : files) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {
        };
        if (fd < 0 || fstat(fd, &info) != 0 || info.st_size == 0) {
            if (fd >= 0)
                close(fd);
            continue;
        }
        void* map = mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
        close(fd);
        if (map == MAP_FAILED)
            continue;
        const size_t count = (size_t(info.st_size) + size_t(page) - 1) / size_t(page);
        std::vector<unsigned char> states(count);
        if (mincore(map, size_t(info.st_size), states.data()) == 0) {
            pages += count;
            resident += size_t(std::count_if(states.begin(), states.end(),
                                             [](unsigned char state) { return state & 1; }));
        }
        munmap(map, size_t(info.st_size));
    }
    return pages == 0 ? 0 : double(resident) / double(pages);
}

struct Series {
    std::vector<double> Program, Peer, ProgramCpu, PeerCpu;
    void Add(const Timed& program, const Timed& peer)
    {
        Program.push_back(program.Shown ? program.Ms : -1);
        Peer.push_back(peer.Shown ? peer.Ms : -1);
        ProgramCpu.push_back(program.CpuMs);
        PeerCpu.push_back(peer.CpuMs);
    }
    void Print(const char* kind) const
    {
        std::printf("start_seeded_%s_ms: %.1f\n", kind, Median(Program));
        std::printf("minimal_main_window_%s_ms: %.1f\n", kind, Median(Peer));
        std::printf("start_seeded_%s_ratio: %.2f\n", kind, Median(Program) / Median(Peer));
        std::printf("start_seeded_%s_pair_ratio: %.2f\n", kind, Median(PairRatios(Program, Peer)));
        std::printf("start_seeded_%s_cpu_ms: %.1f\n", kind, Median(ProgramCpu));
        std::printf("minimal_main_window_%s_cpu_ms: %.1f\n", kind, Median(PeerCpu));
        std::printf("start_seeded_%s_cpu_ratio: %.2f\n", kind,
                    Median(ProgramCpu) / Median(PeerCpu));
    }
};
} // namespace

int main()
{
    const std::string program = fs::canonical(Folder() + "/../quendralith").string();
    const std::string peer = Folder() + "/peer_minimal_main_window";
    char pattern[] = "/tmp/bench_start_cold.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        return 1;
    const std::string profile = made;
    const std::string peerProfile = profile + "/peer";
    fs::create_directories(peerProfile);
    TimedStart(program, profile); // makes the demo database and its login

    const Files files = StartFiles({program, peer}, profile);
    const double loadBefore = LoadAverage();
    Series cold, warm;
    std::vector<double> resident;
    for (int round = 0; round < Rounds; ++round) {
        Evict(files);
        resident.push_back(ResidentShare(files));
        const Timed programCold = TimedStart(program, profile);
        Evict(files);
        cold.Add(programCold, TimedStart(peer, peerProfile));
        const Timed programWarm = TimedStart(program, profile);
        warm.Add(programWarm, TimedStart(peer, peerProfile));
    }
    cold.Print("cold");
    warm.Print("warm");
    std::printf("cold_resident_share: %.2f\n", Median(resident));
    std::printf("cold_files: %zu\n", files.size());
    std::printf("load_average_before: %.2f\n", loadBefore);
    std::printf("load_average_after: %.2f\n", LoadAverage());
    fs::remove_all(profile);
    return 0;
}
