/*
 * Checks the pure rules behind the objects window: what an answer to the save question means,
 * which objects can be executed, when a new selection keeps the shown package source, the texts of
 * questions, which grid column holds a source id, how a typed name matches the name a server
 * lists, and how a call's returned rows are logged. None of these reach a server, so each is
 * tested with plain values in tables of cases.
 */
#include "browser/TObjectsRules.h"

#include <gtest/gtest.h>

#include "core/client/TCallRows.h"

namespace
{

// Yes compiles the edits, No throws them away, Cancel keeps the user in the editor.
TEST(TObjectsRulesTest, ChangeAnswersMeanCompileDiscardOrKeepEditing)
{
    using TChange = TObjectsRules::TChange;
    using TChoice = IUserPrompt::TChoice;
    EXPECT_EQ(TObjectsRules::ChangeOf(TChoice::Yes), TChange::Compile);
    EXPECT_EQ(TObjectsRules::ChangeOf(TChoice::No), TChange::Discard);
    EXPECT_EQ(TObjectsRules::ChangeOf(TChoice::Cancel), TChange::KeepEditing);
}

// Functions and procedures run only when valid; package, package body and trigger never do; okNone
// with a valid flag is let through.
TEST(TObjectsRulesTest, ExecuteOnlyValidFunctionsAndProcedures)
{
    const struct {
        bool Valid;
        ObjectKind Kind;
        bool Runs;
    } cases[] = {{true, okFunction, true},     {true, okProcedure, true},
                 {false, okProcedure, false},  {true, okPackage, false},
                 {true, okPackageBody, false}, {true, okTrigger, false},
                 {true, okNone, true}};
    for (const auto& c : cases)
        EXPECT_EQ(TObjectsRules::CanExecute(c.Valid, c.Kind), c.Runs) << int(c.Kind);
}

// Source is kept only on Oracle, only when both selections are packages and only when their names
// share the part before the first dot; "PAY" with no dot counts as package PAY.
TEST(TObjectsRulesTest, MembersOfOneOraclePackageShareTheSource)
{
    const struct {
        ServerType Server;
        ObjectKind Kind, Previous;
        const char* Name;
        const char* PreviousName;
        bool Keeps;
    } cases[] = {
        {stype::Oracle, okPackage, okPackage, "PAY.RAISE", "PAY.CUT", true},
        {stype::Oracle, okPackage, okPackage, "PAY.RAISE", "PAY", true},
        {stype::Oracle, okPackageBody, okPackage, "PAY.RAISE", "PAY.CUT", false},
        {stype::Oracle, okPackage, okPackage, "PAY.RAISE", "TAX.CUT", false},
        {stype::Oracle, okFunction, okFunction, "F", "F", false},
        {stype::PostgreSQL, okPackage, okPackage, "PAY.RAISE", "PAY.CUT", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TObjectsRules::KeepsSource(c.Server, c.Kind, c.Previous, c.Name, c.PreviousName),
                  c.Keeps)
            << c.Name << " after " << c.PreviousName;
    // The text before the first dot, or the whole name when there is none.
    EXPECT_EQ(TObjectsRules::PackagePart("PAY.RAISE.X"), "PAY");
    EXPECT_EQ(TObjectsRules::PackagePart("PAY"), "PAY");
}

TEST(TObjectsRulesTest, QuestionsNameTheKindAndTheObject)
{
    // The kind is written in lower case after a line break, then the object's name.
    EXPECT_EQ(TObjectsRules::DropQuestion(okProcedure, "p_one"),
              "Are you sure you want to drop the \nprocedure p_one?");
    // PostgreSQL and DB2 read the id from column 2, MySQL from column 0.
    EXPECT_EQ(TObjectsRules::SourceIdColumn(stype::PostgreSQL), 2);
    EXPECT_EQ(TObjectsRules::SourceIdColumn(stype::DB2), 2);
    EXPECT_EQ(TObjectsRules::SourceIdColumn(stype::MySQL), 0);
}

// Case and blanks are ignored and a trailing argument list in parentheses is dropped, but the name
// must end where the listed one does: "f_newer(int4)" and "f_ne" do not match "f_new".
TEST(TObjectsRulesTest, ANewObjectIsFoundUnderTheNameTheServerListsItBy)
{
    const struct {
        const char* Typed;
        const char* Listed;
        bool Same;
    } cases[] = {
        {"p_new", "P_NEW", true},           // folded by the server
        {"f_new", "f_new(int4)", true},     // with its argument types
        {"f_new", "f_new()", true},         //
        {"f_new", "f_newer(int4)", false},  // another name beginning alike
        {"f_new", "f_ne", false},           //
        {"My Func", "my func(text)", true}, // blanks and case
    };
    for (const auto& c : cases)
        EXPECT_EQ(TObjectsRules::ListedAs(c.Typed, c.Listed), c.Same)
            << c.Typed << " / " << c.Listed;
}

// Rows a call returned, as the log shows them: a binary value in hexadecimal, NULL as the
// results grid shows it, and a count of the rows not kept.
TEST(TObjectsRulesTest, ReturnedRowsReadAsLinesOfTheLog)
{
    // A header of column names joined by tabs, then one line per row: blob bytes as two-digit hex
    // separated by blanks, a missing value as "(null)", and a last line for More when it is above
    // zero.
    TCallRows rows;
    rows.Columns = {{"id", ftInteger}, {"b", ftBlob}, {"t", ftString}};
    rows.Rows = {{"1", std::string("\x00\xff", 2), std::nullopt}, {"2", std::nullopt, "x y"}};
    rows.More = 3;
    EXPECT_EQ(TObjectsRules::RowsText(rows),
              (std::vector<AnsiString>{"id\tb\tt", "1\t00 ff\t(null)", "2\t(null)\tx y",
                                       "(3 more rows not shown)"}));
}
} // namespace
