/*
 * Checks how object templates are found and filled in. Each test points the preferences' program
 * folder at a fresh temporary folder and writes .tl files under its Templates subfolder. It then
 * calls LoadObjectTemplateText or LoadObjectTemplateLines with a server type, object kind, name
 * and owner. The fixture installs an ErrorBox handler that records messages, so tests can assert
 * that loading shows nothing through a box. A last test reads the templates shipped in the source
 * tree and checks that each server folder holds its kinds, each with a #name# placeholder and no
 * carriage returns.
 */
#include "core/settings/ObjectTemplates.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>

#include "core/Exception.h"
#include "core/settings/TPreferences.h"
#include "core/ui/ErrorBox.h"

namespace fs = std::filesystem;

namespace
{

// Owner passed to every load except the placeholder cases, which supply their own.
const AnsiString Owner = "SCOTT";

// Today's date in the system locale's short format, which is the text expected in place of #date#.
AnsiString Today()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

} // namespace

// A program folder of its own, with the error reports recorded.
class ObjectTemplates : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Without the temporary folder, ProgramFolder would point nowhere and every later step
        // would fail for that reason alone.
        ASSERT_TRUE(folder_.isValid());
        // The trailing slash matters because both the expected messages and WriteTemplate append
        // "Templates/" directly to ProgramFolder.
        TPreferences::Instance()->ProgramFolder = folder_.path().toStdString() + "/";
        // The handler that was in place is kept for TearDown; the replacement checks that every
        // caption is "Error" and records the message.
        previous_ =
            ErrorBox::SetHandler([this](const AnsiString& message, const AnsiString& caption) {
                EXPECT_EQ(caption, "Error");
                reports_.push_back(message);
            });
    }
    void TearDown() override
    {
        // Restoring the handler and clearing the folder keeps the shared TPreferences instance
        // from carrying this test's temporary path into later tests.
        ErrorBox::SetHandler(previous_);
        TPreferences::Instance()->ProgramFolder.clear();
    }

    AnsiString ProgramFolder() const { return TPreferences::Instance()->ProgramFolder; }

    // Writes the text byte for byte under Templates/, so "\r\n" survives, and creates any missing
    // folders first.
    void WriteTemplate(const AnsiString& relativePath, const AnsiString& text)
    {
        const fs::path path = ProgramFolder() + "Templates/" + relativePath;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // QTemporaryDir removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir folder_;
    ErrorBox::Handler previous_;
    std::vector<AnsiString> reports_;
};

TEST_F(ObjectTemplates, FileFollowsServerTypeAndKind)
{
    // Each file's content is its own relative path, so the loaded text shows which file was
    // picked. Types 1, 9 and 0 use the files placed directly in Templates/, and okJavaClass maps
    // to a file with an empty kind name in the Oracle folder.
    struct Case {
        std::uint8_t serverType;
        ObjectKind kind;
        const char* file;
    } cases[] = {
        {2, okPackageBody, "Oracle/PackageBody.tl"},
        {8, okFunction, "Interbase/Function.tl"},
        {2, okJavaSource, "Oracle/Java.tl"},
        {2, okType, "Oracle/Type.tl"},
        {3, okProcedure, "MSSQL/Procedure.tl"},
        {4, okTrigger, "MySQL/Trigger.tl"},
        {5, okFunction, "PostgreSQL/Function.tl"},
        {6, okProcedure, "DB2/Procedure.tl"},
        {7, okTrigger, "Sybase/Trigger.tl"},
        {2, okPackage, "Oracle/Package.tl"},
        {1, okFunction, "Function.tl"},
        {9, okProcedure, "Procedure.tl"},
        {0, okTrigger, "Trigger.tl"},
        {2, okJavaClass, "Oracle/.tl"},
    };
    // All files are written before any load, so a wrong mapping reads another case's file and
    // fails on its content rather than on a missing file.
    for (const Case& c : cases)
        WriteTemplate(c.file, c.file);
    for (const Case& c : cases)
        EXPECT_EQ(LoadObjectTemplateText(c.serverType, c.kind, "n", Owner).Text, c.file);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ObjectTemplates, MissingFolderIsReportedAndLinesStay)
{
    std::vector<AnsiString> lines{"kept"};
    // With no Templates folder, the call returns the message instead of throwing and leaves lines
    // untouched.
    EXPECT_EQ(LoadObjectTemplateLines(lines, 2, okFunction, "f", Owner),
              "Directory '" + ProgramFolder() + "Templates/' cannot be found");
    EXPECT_EQ(lines, std::vector<AnsiString>{"kept"});
    // The text form returns no text in the same case.
    EXPECT_EQ(LoadObjectTemplateText(2, okFunction, "f", Owner).Text, std::nullopt);

    // A generic Function.tl creates Templates/ but not Templates/Oracle. For server type 2 the
    // message then names the missing Oracle folder, with no fallback to the generic file.
    WriteTemplate("Function.tl", "generic");
    EXPECT_EQ(LoadObjectTemplateLines(lines, 2, okFunction, "f", Owner),
              "Directory '" + ProgramFolder() + "Templates/Oracle' cannot be found");
    EXPECT_EQ(lines, std::vector<AnsiString>{"kept"});
    // The caller shows the report in its window: loading shows no box of its own.
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ObjectTemplates, MissingFileRaisesAndLinesStay)
{
    // The Oracle folder exists but Trigger.tl does not. Unlike a missing folder, this case throws
    // an Exception naming the file.
    WriteTemplate("Oracle/Function.tl", "x");
    std::vector<AnsiString> lines{"kept"};
    try {
        LoadObjectTemplateLines(lines, 2, okTrigger, "t", Owner);
        // Reached only if nothing was thrown.
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  "Cannot open file " + ProgramFolder() + "Templates/Oracle/Trigger.tl");
    }
    EXPECT_EQ(lines, std::vector<AnsiString>{"kept"});
    EXPECT_TRUE(reports_.empty());
}

TEST_F(ObjectTemplates, PlaceholdersAreFilledInOrder)
{
    // Only the lowercase #name#, #owner# and #date# are replaced. #name# is filled first, so an
    // #owner# inside the name is then filled, but a #name# inside the owner stays. Replacement
    // continues past the text it inserted, so a name of "#name#" is not expanded again.
    struct Case {
        const char* text;
        const char* name;
        const char* owner;
        AnsiString expected;
    } cases[] = {
        {"#name# and #name#", "emp_f", "SCOTT", "emp_f and emp_f"},
        {"#NAME# #Owner# #DATE#", "f", "SCOTT", "#NAME# #Owner# #DATE#"},
        {"create #name#", "a_#owner#_b", "SCOTT", "create a_SCOTT_b"},
        {"#owner#.x", "f", "#name#", "#name#.x"},
        {"#name##name#", "#name#", "o", "#name##name#"},
        {"no placeholders\r\nat all\n", "f", "o", "no placeholders\r\nat all\n"},
        {"-- #date#", "f", "o", "-- " + Today()},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file before loading it.
        WriteTemplate("Oracle/Function.tl", c.text);
        EXPECT_EQ(LoadObjectTemplateText(2, okFunction, c.name, c.owner).Text, c.expected)
            << c.text;
    }
}

TEST_F(ObjectTemplates, LinesAreTheTextsLines)
{
    WriteTemplate("PostgreSQL/Function.tl", "create function #name#()\r\nreturns int\n\nend;\n");
    std::vector<AnsiString> lines{"old"};
    // An empty string means success. The old lines are replaced, each "\r" is dropped, and the
    // final newline adds no trailing empty line.
    EXPECT_EQ(LoadObjectTemplateLines(lines, 5, okFunction, "f", Owner), "");
    EXPECT_EQ(lines, (std::vector<AnsiString>{"create function f()", "returns int", "", "end;"}));
}

TEST(DeliveredTemplates, EveryServerFolderHasItsKinds)
{
    // Reads the shipped resources in the source tree, not the temporary folder.
    const fs::path templates = fs::path(QUENDRALITH_SOURCE_DIR) / "resources/Templates";
    struct Folder {
        const char* name;
        std::vector<const char*> kinds;
    } folders[] = {
        {"Oracle", {"Function", "Procedure", "Package", "PackageBody", "Trigger", "Java", "Type"}},
        {"MSSQL", {"Function", "Procedure", "Trigger"}},
        {"MySQL", {"Function", "Procedure", "Trigger"}},
        {"PostgreSQL", {"Function", "Procedure", "Trigger"}},
        {"DB2", {"Function", "Procedure", "Trigger"}},
        {"Sybase", {"Function", "Procedure", "Trigger"}},
        {"Interbase", {"Function", "Procedure", "Trigger"}},
        {"", {"Function", "Procedure", "Trigger"}},
    };
    for (const Folder& folder : folders)
        for (const char* kind : folder.kinds) {
            const fs::path file = templates / folder.name / (AnsiString(kind) + ".tl");
            const AnsiString text = LoadFileText(file.string());
            EXPECT_NE(text.find("#name#"), AnsiString::npos) << file;
            // Shipped templates must use "\n" line endings only.
            EXPECT_EQ(text.find('\r'), AnsiString::npos) << file;
        }
}
