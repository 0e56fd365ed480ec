/*
 * Tests the include check script by building throwaway source trees and running the script on
 * each. FakeTree makes a temporary folder and writes one small file per Add call, one include line
 * per header. RunCheck runs the script on that folder and captures its merged output and exit
 * code. AddSoundTree builds a tree the check must pass, and each failing case adds one bad file to
 * it. The last test runs the check on the project's own sources.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// What one run of the check gave. An exitCode of -1 means the pipe could not be opened or the
// script did not exit normally.
struct CheckResult {
    int exitCode = -1;
    std::string output;
};

// Runs the test command's include check on a tree, as scripts/test.sh does.
CheckResult RunCheck(const fs::path& tree)
{
    // The source-dir macro is a string literal pasted into the command. The 2>&1 sends the
    // script's error stream into the same pipe, so output holds both streams.
    const std::string command =
        "bash '" QUENDRALITH_SOURCE_DIR "/scripts/check-includes.sh' '" + tree.string() + "' 2>&1";
    CheckResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    // fread returns 0 at end of stream, which ends the loop. Each pass appends only the bytes
    // actually read.
    while (size_t read = fread(buffer, 1, sizeof buffer, pipe))
        result.output.append(buffer, read);
    const int status = pclose(pipe);
    // pclose returns a wait status. A script killed by a signal is recorded as -1 rather than as
    // an exit code.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A small tree of sources below src/, made in a folder of its own and removed after.
class FakeTree
{
  public:
    FakeTree()
    {
        // mkdtemp replaces the XXXXXX in place, so pattern becomes the real folder name. If it
        // fails, root_ stays empty.
        std::string pattern = (fs::temp_directory_path() / "check-includes-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root_ = pattern;
    }
    ~FakeTree()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing inside a destructor.
        fs::remove_all(root_, ignored);
    }
    // Copying is deleted so that only one object removes the folder.
    FakeTree(const FakeTree&) = delete;
    FakeTree& operator=(const FakeTree&) = delete;

    // A source below src/ that includes the given headers (paths below src/).
    void Add(const std::string& path, const std::vector<std::string>& includes)
    {
        // Writing to a path that is already in the tree truncates and replaces that file.
        const fs::path file = root_ / "src" / path;
        fs::create_directories(file.parent_path());
        std::ofstream out(file);
        // Include number n lands on line n of the file, which is the line number the check
        // reports.
        for (const std::string& include : includes)
            out << "#include \"" << include << "\"\n";
        // Every file gets one line of code after its includes.
        out << "int x;\n";
    }

    const fs::path& Root() const { return root_; }

  private:
    fs::path root_;
};

// A tree that stacks like the project: every include points to the same room or below.
void AddSoundTree(FakeTree& tree)
{
    // Headers such as core/data/TField.h are named in include lines but never written. Bare names
    // such as ui_Form.h have no folder part.
    tree.Add("core/AnsiString.h", {});
    tree.Add("core/text/TextRoutines.h", {"core/AnsiString.h"});
    tree.Add("core/client/TPgCursor.cpp", {"core/text/TextRoutines.h"});
    tree.Add("core/data/TDataSet.cpp", {"core/client/TPgCursor.h", "core/data/TField.h"});
    tree.Add("core/settings/TLogin.cpp", {"core/settings/ConnectionKinds.h"});
    tree.Add("core/access/TSQLQuery.cpp", {"core/data/TDataSet.h", "core/settings/TConfig.h"});
    tree.Add("core/grid/VirtualGrid.cpp", {"core/data/TDataSet.h"});
    tree.Add("core/ui/ErrorBox.cpp", {"core/settings/TConfig.h", "core/grid/VirtualGrid.h"});
    tree.Add("dialects/ISQL.cpp", {"core/access/TSQLQuery.h", "ui_Form.h"});
    tree.Add("childwin/T_ChildWin.cpp", {"dialects/ISQL.h", "core/ui/ErrorBox.h"});
    tree.Add("editor/T_ChildSQL.cpp", {"childwin/T_ChildWin.h"});
    tree.Add("browser/T_ChildTables.cpp", {"childwin/T_ChildWin.h", "T_ChildTables.h"});
    tree.Add("Diagrams/Model/TERModel.cpp", {"browser/T_ChildTables.h", "Diagrams/TER.h"});
    tree.Add("shell/TMainForm.cpp", {"editor/T_ChildSQL.h", "Diagrams/T_ChildER.h"});
    tree.Add("main.cpp", {"shell/TMainForm.h", "editor/T_ChildSQL.h"});
}

} // namespace

// A sound tree must give exit code 0 and no output at all.
TEST(CheckIncludes, PassesATreeThatStacks)
{
    FakeTree tree;
    AddSoundTree(tree);
    const CheckResult result = RunCheck(tree.Root());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
}

TEST(CheckIncludes, FailsOnAnUpwardOrSidewaysInclude)
{
    struct Case {
        const char* source;
        const char* include;
        const char* reported;
    } cases[] = {
        {"core/data/TSQLQuery.cpp", "core/access/TCustomConnection.h",
         "src/core/data/TSQLQuery.cpp:2: core/data includes core/access"},
        {"core/settings/ObjectTemplates.cpp", "core/ui/ErrorBox.h",
         "src/core/settings/ObjectTemplates.cpp:2: core/settings includes core/ui"},
        {"core/AnsiString.cpp", "core/text/TextRoutines.h",
         "src/core/AnsiString.cpp:2: core includes core/text"},
        {"core/grid/TImageList.cpp", "core/ui/TDM.h",
         "src/core/grid/TImageList.cpp:2: core/grid includes core/ui"},
        {"core/data/TDataSet.cpp", "dialects/ISQL.h",
         "src/core/data/TDataSet.cpp:2: core includes dialects"},
        {"dialects/ISQL.cpp", "childwin/TStatusBar.h",
         "src/dialects/ISQL.cpp:2: dialects includes childwin"},
        {"childwin/T_ChildWin.cpp", "editor/T_ChildSQL.h",
         "src/childwin/T_ChildWin.cpp:2: childwin includes editor"},
        {"browser/T_ChildTables.cpp", "editor/T_ChildSQL.h",
         "src/browser/T_ChildTables.cpp:2: browser includes editor"},
        {"editor/T_ChildSQL.cpp", "shell/TMainForm.h",
         "src/editor/T_ChildSQL.cpp:2: editor includes shell"},
        {"Diagrams/Model/TERModel.h", "shell/TMainForm.h",
         "src/Diagrams/Model/TERModel.h:2: Diagrams includes shell"},
    };
    // Each case gets a fresh tree, so the one bad include is the only fault. Some cases overwrite
    // a sound file, for example core/data/TDataSet.cpp.
    for (const Case& c : cases) {
        FakeTree tree;
        AddSoundTree(tree);
        tree.Add(c.source, {"core/AnsiString.h", c.include});
        const CheckResult result = RunCheck(tree.Root());
        EXPECT_EQ(result.exitCode, 1) << c.source << " -> " << c.include << "\n" << result.output;
        EXPECT_NE(result.output.find(c.reported), std::string::npos) << c.reported << "\n"
                                                                     << result.output;
    }
}

// A new room or library must be given its place in the check's order.
TEST(CheckIncludes, FailsOnARoomItDoesNotKnow)
{
    struct Case {
        const char* source;
        const char* include;
        const char* reported;
    } cases[] = {
        {"core/network/TSocket.cpp", "core/text/TextRoutines.h",
         "src/core/network/TSocket.cpp:1: core/network is not in the check's list"},
        {"reports/TReport.cpp", "core/text/TextRoutines.h",
         "src/reports/TReport.cpp:1: library reports is not in the check's list"},
    };
    for (const Case& c : cases) {
        FakeTree tree;
        AddSoundTree(tree);
        tree.Add(c.source, {c.include});
        const CheckResult result = RunCheck(tree.Root());
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find(c.reported), std::string::npos) << c.reported << "\n"
                                                                     << result.output;
    }
}

TEST(CheckIncludes, PassesTheProjectsOwnTree)
{
    // Only the exit code is checked, and the output is shown when it fails.
    const CheckResult result = RunCheck(QUENDRALITH_SOURCE_DIR);
    EXPECT_EQ(result.exitCode, 0) << result.output;
}
