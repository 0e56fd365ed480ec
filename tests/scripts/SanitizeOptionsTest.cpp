// The sanitizer run's options (scripts/sanitize/options.sh), tried on a small program with
// planted faults built with the sanitizers: a memory error fails its test whatever the test's
// own verdict; a leak is reported and leaves the verdict alone.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace
{

// The program picks its fault from the first argument. The freed array is read through a volatile
// pointer so that the read is kept at -O1. For the leak, the block's only pointer, the volatile
// global kept, is set to null, so nothing reaches the block at exit. leak-and-fail returns 3, and
// any other name returns 0.
constexpr const char* PlantedSource = R"cpp(
#include <cstdlib>
#include <cstring>
#include <string>

void* volatile kept;

int main(int argc, char** argv)
{
    const std::string fault = argc > 1 ? argv[1] : "";
    if (fault == "use-after-free") {
        int* volatile numbers = new int[4]{1, 2, 3, 4};
        delete[] numbers;
        return numbers[2] == 3 ? 0 : 1;
    }
    if (fault == "leak" || fault == "leak-and-fail") {
        kept = std::malloc(64);
        kept = nullptr;
    }
    return fault == "leak-and-fail" ? 3 : 0;
}
)cpp";

// Exited is false both for a signal death and for a shell code of 128 or more, which is how a
// shell reports a child killed by signal n (128+n).
struct Outcome {
    bool Exited = false;
    int ExitCode = -1;
    std::string Reports; // every report file's text
};

// The planted program built once with AddressSanitizer and UndefinedBehaviorSanitizer, as
// scripts/sanitize.sh builds the project, in a folder removed after the suite.
class SanitizeOptions : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "sanitize-options-XXXXXX").string();
        // ASSERT in a static setup only ends the setup. The tests then stop on built_ being false.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        folder_ = pattern;
        // The temporary stream is flushed and closed at the end of this statement, before the
        // compiler reads the file.
        std::ofstream(folder_ / "planted.cpp") << PlantedSource;
        const std::string command = std::string("'") + QUENDRALITH_CXX_COMPILER +
                                    "' -fsanitize=address,undefined -fno-omit-frame-pointer -g "
                                    "-O1 -o '" +
                                    (folder_ / "planted").string() + "' '" +
                                    (folder_ / "planted.cpp").string() + "' 2>&1";
        // A compile failure only clears built_, so each test reports it rather than crashing.
        built_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Runs the planted program with the fault named under the run's options.
    static Outcome Run(const std::string& fault)
    {
        // One folder per fault keeps each run's reports apart.
        const fs::path reports = folder_ / ("reports-" + fault);
        fs::create_directories(reports);
        // The program is run with exec inside the same bash that called sanitizer_options, so it
        // gets whatever environment that function sets. Its output is thrown away, so verdicts
        // come only from the exit status and the report files.
        const std::string command =
            "bash -c 'source \"" QUENDRALITH_SOURCE_DIR "/scripts/sanitize/options.sh\" && "
            "sanitizer_options \"" +
            reports.string() + "\" && exec \"" + (folder_ / "planted").string() + "\" " + fault +
            "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        Outcome outcome;
        outcome.Exited = WIFEXITED(status) && WEXITSTATUS(status) < 128;
        outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // Every file in the folder is appended, whatever its name.
        for (const auto& entry : fs::directory_iterator(reports)) {
            std::ifstream file(entry.path());
            outcome.Reports.append(std::istreambuf_iterator<char>(file), {});
        }
        return outcome;
    }

    static inline fs::path folder_;
    static inline bool built_ = false;
};

} // namespace

TEST_F(SanitizeOptions, AUseAfterFreeFailsItsTest)
{
    ASSERT_TRUE(built_) << "the planted program could not be built";
    const Outcome outcome = Run("use-after-free");
    // Any signal death or nonzero code passes this check; only a clean exit with 0 fails it.
    EXPECT_FALSE(outcome.Exited && outcome.ExitCode == 0)
        << "a process that read freed memory counts as a pass";
    EXPECT_NE(outcome.Reports.find("heap-use-after-free"), std::string::npos) << outcome.Reports;
}

TEST_F(SanitizeOptions, ALeakIsReportedAndTheTestKeepsItsOwnVerdict)
{
    ASSERT_TRUE(built_) << "the planted program could not be built";
    const Outcome leak = Run("leak");
    EXPECT_TRUE(leak.Exited);
    EXPECT_EQ(leak.ExitCode, 0);
    EXPECT_NE(leak.Reports.find("detected memory leaks"), std::string::npos) << leak.Reports;

    // The leak must not replace the program's own code of 3.
    const Outcome failed = Run("leak-and-fail");
    EXPECT_TRUE(failed.Exited);
    EXPECT_EQ(failed.ExitCode, 3);

    const Outcome clean = Run("none");
    EXPECT_TRUE(clean.Exited);
    EXPECT_EQ(clean.ExitCode, 0);
    // No fault means no report files, so Reports stays empty.
    EXPECT_EQ(clean.Reports, "");
}
