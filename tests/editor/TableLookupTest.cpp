// The table an alias stands for, found among the saved object names the way each server
// reads a name: quoted exactly, unquoted in the case the server folds it to, else without
// regard to case; a written owner keeps the name as the statement gives it, saved or not.
#include <gtest/gtest.h>

#include "dialects/IdentifierQuoting.h"
#include "editor/TTableLookup.h"

namespace
{

struct TLookupCase {
    IdentifierCase folding;
    const char* written;
    const char* found; // "owner|name", "" for none
};

const TStrings Saved = {"emp", "EMP", "My Tab", "Emp2", "Café"};

const TLookupCase Cases[] = {
    {IdentifierCase::FoldsLower, "emp", "|emp"},
    {IdentifierCase::FoldsLower, "Emp", "|emp"},
    {IdentifierCase::FoldsLower, "\"EMP\"", "|EMP"},
    {IdentifierCase::FoldsLower, "\"My Tab\"", "|My Tab"},
    {IdentifierCase::FoldsLower, "\"my tab\"", ""},
    {IdentifierCase::FoldsLower, "emp2", "|Emp2"},
    {IdentifierCase::FoldsLower, "Other.EMP", "other|emp"},
    {IdentifierCase::FoldsLower, "\"Other S\".\"Emp2\"", "Other S|Emp2"},
    {IdentifierCase::FoldsLower, "\"Café\"", "|Café"},
    {IdentifierCase::FoldsLower, "shop.Customer", "shop|customer"},
    {IdentifierCase::FoldsLower, "shop.\"Only There\"", "shop|Only There"},
    {IdentifierCase::FoldsLower, "nothere", ""},
    {IdentifierCase::FoldsUpper, "emp", "|EMP"},
    {IdentifierCase::FoldsUpper, "scott.emp", "SCOTT|EMP"},
    {IdentifierCase::AsTyped, "EMP", "|EMP"},
    {IdentifierCase::AsTyped, "eMp", "|emp"},
    {IdentifierCase::AsTyped, "db.Emp2", "db|Emp2"},
};

class TableLookupTest : public ::testing::TestWithParam<TLookupCase>
{
};

} // namespace

TEST_P(TableLookupTest, FindsTheStoredNames)
{
    const TLookupCase& c = GetParam();
    const TTableLookup lookup(
        Saved, [&c](const AnsiString& name) { return QuoteIdentifier(name, c.folding, '"', '"'); });
    const std::optional<TTableLookup::TFound> found =
        lookup.Find(*TTableReference::Parse(c.written));
    EXPECT_EQ(found ? found->Owner + "|" + found->Name : "", c.found) << c.written;
}

INSTANTIATE_TEST_SUITE_P(Names, TableLookupTest, ::testing::ValuesIn(Cases));
