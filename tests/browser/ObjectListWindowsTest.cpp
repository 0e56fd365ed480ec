// The indexes, constraints and domains windows on the real servers, worked as a user would:
// the list of a fixture schema, the properties of the selected object, and rename and drop
// changing exactly that object in the catalog.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "TablesServerFixture.h"
#include "browser/TTablesRules.h"
#include "browser/T_ChildConstraints.h"
#include "browser/T_ChildDomains.h"
#include "browser/T_ChildIndexes.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "core/grid/VirtualGrid.h"
#include "ui_T_ChildBasic.h"
#include "ui_T_ChildTables.h"

namespace
{

// Fixture for the object-list windows: it opens each window wired to a scripted prompt, reads what
// the list and property grids show, and asks the server's own catalog for index, constraint and
// domain names, so each test can compare what a window shows or changes with what the server
// actually holds.
class ObjectListWindowsTest : public TablesServerFixture
{
  protected:
    // The window gets no parent, so the returned unique_ptr is its only owner, and it reports to
    // the fixture's status bar. Handing it the fixture's prompt means drop confirmations and
    // rename names come from prompt->Answers and prompt->Names, and each question lands in
    // prompt->Asked for the test to check.
    template <class Window> std::unique_ptr<Window> Open()
    {
        std::unique_ptr<Window> window(T_ChildWin::Create<Window>(nullptr, &statusBarField));
        window->Prompt = prompt;
        return window;
    }

    // Column 0 of every list row, in the order the list shows them; an empty list gives an empty
    // vector.
    static std::vector<AnsiString> Listed(T_ChildBasic& window)
    {
        std::vector<AnsiString> names;
        for (int row = 0; row < window.ui->MainList->GetRowCount(); ++row)
            names.push_back(window.ui->MainList->GetCells(0, row));
        return names;
    }

    // The match is exact on the whole listed text, so on MariaDB the name must carry its table, as
    // in "t_child.ix_child_name".
    static bool Lists(T_ChildBasic& window, const AnsiString& name)
    {
        const std::vector<AnsiString> names = Listed(window);
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Selects the row as a click would and waits for the details to follow.
    static bool SelectRow(T_ChildBasic& window, const AnsiString& name)
    {
        // Only the first row whose name matches is selected; false if none does.
        TVirtualGrid* list = window.ui->MainList;
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == name) {
                list->SetIndex(row);
                // The details load once ListChangeTimer has fired, so the wait ends when it is no
                // longer active; true only if the wait succeeds and the property grid then has
                // rows.
                return QTest::qWaitFor([&] { return !window.ListChangeTimer.isActive(); }) &&
                       window.ui->Grid->GetRowCount() > 0;
            }
        return false;
    }

    // The property grid as "name=value" lines.
    static AnsiString Properties(T_ChildBasic& window)
    {
        // A search for "\nName=value\n" matches a whole row but never the first one, since nothing
        // precedes it.
        AnsiString text;
        for (int row = 0; row < window.ui->Grid->GetRowCount(); ++row)
            text +=
                window.ui->Grid->GetCells(0, row) + "=" + window.ui->Grid->GetCells(1, row) + "\n";
        return text;
    }

    std::vector<AnsiString> IndexNames()
    {
        // Read from the catalog, not from the window, so a rename or drop is checked where the
        // server keeps it.
        switch (GetParam()) {
        case TTestServer::PostgreSQL:
            return Rows("SELECT indexname FROM pg_indexes WHERE schemaname = '" + prefix +
                        "' ORDER BY 1");
        case TTestServer::MariaDB:
            return Rows("SELECT DISTINCT index_name FROM information_schema.statistics WHERE "
                        "table_schema = '" +
                        prefix + "' ORDER BY 1");
        // Firebird names are trimmed of their padding and are not limited to the fixture's schema;
        // only user indexes, with a zero or null system flag, count.
        case TTestServer::Firebird:
            return Rows("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE "
                        "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
        }
        // A server not handled above lists nothing.
        return {};
    }

    std::vector<AnsiString> ConstraintNames()
    {
        if (GetParam() == TTestServer::PostgreSQL)
            return Rows("SELECT conname FROM pg_constraint c JOIN pg_namespace n ON n.oid = "
                        "c.connamespace WHERE n.nspname = '" +
                        prefix + "' ORDER BY 1");
        // Every server but PostgreSQL reads Firebird's catalog here; the constraint and domain
        // tests run only on PostgreSQL and Firebird. Limiting the types leaves Firebird's NOT NULL
        // constraints out.
        return Rows("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE "
                    "RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY', 'CHECK') "
                    "ORDER BY 1");
    }

    std::vector<AnsiString> DomainNames()
    {
        if (GetParam() == TTestServer::PostgreSQL)
            return Rows("SELECT typname FROM pg_type t JOIN pg_namespace n ON n.oid = "
                        "t.typnamespace WHERE t.typtype = 'd' AND n.nspname = '" +
                        prefix + "' ORDER BY 1");
        // System domains and those whose name starts with RDB$ are left out, so only domains the
        // test created remain.
        return Rows("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$FIELDS WHERE "
                    "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING WITH "
                    "'RDB$' ORDER BY 1");
    }

    // The constraints of the four kinds the windows show, as the catalog holds them.
    std::vector<AnsiString> KeysAndChecks()
    {
        // PostgreSQL's constraint list also holds other kinds, NOT NULL among them on newer
        // servers, so the four letters keep only primary, unique, foreign and check.
        if (GetParam() == TTestServer::PostgreSQL)
            return Rows("SELECT conname FROM pg_constraint c JOIN pg_namespace n ON n.oid = "
                        "c.connamespace WHERE n.nspname = '" +
                        prefix + "' AND c.contype IN ('p', 'u', 'f', 'c') ORDER BY 1");
        // Firebird's ConstraintNames already keeps just those four types.
        return ConstraintNames();
    }

    // The rows of a list as shown: the name and the picture of each.
    static std::vector<AnsiString> NamesAndImages(TVirtualGrid& list)
    {
        // Each row becomes "name|image", for example "ck_kinds|4".
        std::vector<AnsiString> rows;
        for (int row = 0; row < list.GetRowCount(); ++row)
            rows.push_back(list.GetCells(0, row) + "|" +
                           std::to_string(list.OnGetImageIndex(list.GetNodeAtIndex(row))));
        // Sorted, so comparisons do not depend on the order the list shows.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    static bool Has(const std::vector<AnsiString>& names, const AnsiString& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // One prompt serves every window a test opens; Asked keeps growing across triggers within a
    // test.
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

using ObjectListKeysTest = ObjectListWindowsTest;

} // namespace

TEST_P(ObjectListWindowsTest, IndexesAreListedShownRenamedAndDroppedOneByOne)
{
    Exec("CREATE INDEX ix_child_name ON t_child (name)");
    Exec("CREATE INDEX ix_parent_code ON t_parent (code)");
    std::unique_ptr<T_ChildIndexes> window = Open<T_ChildIndexes>();
    EXPECT_TRUE(window->windowTitle().startsWith("Indexes"));
    // MySQL and SQL Server name an index with its table.
    const bool withTable = GetParam() == TTestServer::MariaDB;
    // MariaDB lists an index as table.index, other servers by the index name alone.
    const AnsiString listed = withTable ? "t_child.ix_child_name" : N("ix_child_name");
    ASSERT_TRUE(Lists(*window, listed)) << Listed(*window).size();
    ASSERT_TRUE(SelectRow(*window, listed));
    EXPECT_NE(Properties(*window).find(N("ix_child_name")), AnsiString::npos)
        << Properties(*window);
    EXPECT_TRUE(errors.empty());

    // The first drop is declined, so the index must survive it and the question's wording can be
    // checked.
    prompt->Answers = {false};
    window->actDrop->trigger();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, "Are you sure you want to drop the \nindex " + listed + "?");
    EXPECT_EQ(prompt->Asked[0].Caption, "Confirmation");
    EXPECT_TRUE(Has(IndexNames(), N("ix_child_name")));

    // Firebird offers no rename for indexes, and the action is hidden there.
    const bool renames = GetParam() != TTestServer::Firebird;
    EXPECT_EQ(window->actRename->isVisible(), renames);
    if (renames) {
        ASSERT_TRUE(SelectRow(*window, listed));
        // The name the rename asks for comes from the script.
        prompt->Names = {"ix_renamed"};
        window->actRename->trigger();
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_TRUE(Has(IndexNames(), "ix_renamed"));
        EXPECT_FALSE(Has(IndexNames(), "ix_child_name"));
    }

    // Whichever name the index holds now, renamed or not, is the one dropped.
    const AnsiString target = renames ? "ix_renamed" : N("ix_child_name");
    ASSERT_TRUE(SelectRow(*window, withTable ? "t_child." + target : target));
    prompt->Answers = {true};
    window->actDrop->trigger();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(Has(IndexNames(), target));
    // Dropping one index leaves the others on the server.
    EXPECT_TRUE(Has(IndexNames(), N("ix_parent_code")));
    EXPECT_FALSE(Lists(*window, withTable ? "t_child." + target : target));
}

TEST_P(ObjectListKeysTest, ConstraintsShowTheirTypeAndDropThroughTheirTable)
{
    std::unique_ptr<T_ChildConstraints> window = Open<T_ChildConstraints>();
    TVirtualGrid* list = window->ui->MainList;
    // -2 when the name is not listed, so a missing constraint fails the image checks below.
    auto imageOf = [&](const AnsiString& name) {
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (list->GetCells(0, row) == name)
                return list->OnGetImageIndex(list->GetNodeAtIndex(row));
        return -2;
    };
    // Image numbers by kind: 2 for a foreign key, 4 for a check, 5 for a unique key.
    EXPECT_EQ(imageOf(N("fk_child_parent")), 2);
    EXPECT_EQ(imageOf(N("ck_child")), 4);
    EXPECT_EQ(imageOf(N("uq_parent")), 5);
    ASSERT_TRUE(SelectRow(*window, N("ck_child")));
    // On Firebird the check's condition appears in a value cell, and that cell's hint repeats it
    // while the name cell has no hint.
    if (GetParam() == TTestServer::Firebird) {
        // The check's condition is the hint of its value row.
        int valueRow = -1;
        for (int row = 0; row < window->ui->Grid->GetRowCount(); ++row)
            if (window->ui->Grid->GetCells(1, row).find("id > 0") != AnsiString::npos)
                valueRow = row;
        ASSERT_GE(valueRow, 0) << Properties(*window);
        EXPECT_NE(window->GridGetHint(valueRow, 1).find("id > 0"), AnsiString::npos);
        EXPECT_EQ(window->GridGetHint(valueRow, 0), "");
    }

    // Only on PostgreSQL is the constraint renamed first; selecting it again by its new name keeps
    // the drop aimed at the same object.
    if (GetParam() == TTestServer::PostgreSQL) {
        prompt->Names = {"ck_renamed"};
        window->actRename->trigger();
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_TRUE(Has(ConstraintNames(), "ck_renamed"));
        ASSERT_TRUE(SelectRow(*window, "ck_renamed"));
    }
    prompt->Answers = {true};
    window->actDrop->trigger();
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Both the old and the new name must be gone, so the check holds whether or not a rename
    // happened, while the other constraints stay.
    const std::vector<AnsiString> left = ConstraintNames();
    EXPECT_FALSE(Has(left, N("ck_child")));
    EXPECT_FALSE(Has(left, "ck_renamed"));
    EXPECT_TRUE(Has(left, N("fk_child_parent")));
    EXPECT_TRUE(Has(left, N("uq_parent")));
}

// A table with NOT NULL columns, a primary key, a unique key, a check and a foreign key shows
// exactly those four constraints in the tables window and in the constraints window: a NOT
// NULL is a property of its column, though Firebird's catalog and PostgreSQL's from 18 on keep
// it as a constraint too.
TEST_P(ObjectListKeysTest, ATablesConstraintsAreItsKeysAndChecksNotItsNotNulls)
{
    // Each NOT NULL column could add a catalog constraint; the expected lists below hold only the
    // four named ones.
    Exec("CREATE TABLE t_kinds (id INTEGER NOT NULL, code INTEGER NOT NULL, pid INTEGER NOT "
         "NULL, qty INTEGER NOT NULL, CONSTRAINT pk_kinds PRIMARY KEY (id), "
         "CONSTRAINT uq_kinds UNIQUE (code), CONSTRAINT ck_kinds CHECK (qty > 0), "
         "CONSTRAINT fk_kinds FOREIGN KEY (pid) REFERENCES t_parent (id))");
    // Builds the expected "name|image" text from the image the tables rules give each kind letter:
    // C check, R foreign key, P primary key, U unique.
    const auto shown = [&](const char* name, const char* letter) {
        return N(name) + "|" + std::to_string(TTablesRules::ConstraintImage(letter));
    };
    // Listed in the order NamesAndImages sorts into, so the vectors compare directly.
    const std::vector<AnsiString> four = {shown("ck_kinds", "C"), shown("fk_kinds", "R"),
                                          shown("pk_kinds", "P"), shown("uq_kinds", "U")};

    std::unique_ptr<T_ChildTables> tables(OpenWindow());
    tables->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tables.get()));
    ASSERT_TRUE(Select(*tables, "t_kinds"));
    QTabWidget* tabs = tables->ui->Indexes_Constraints;
    QTabBar* bar = tabs->tabBar();
    // The constraints tab is clicked at its centre on the tab bar, as a user would, before its
    // grid is read.
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->tabRect(tabs->indexOf(tables->ui->TabConstraints)).center());
    ASSERT_EQ(tabs->currentWidget(), tables->ui->TabConstraints);
    ASSERT_TRUE(tables->ui->ConstraintsGrid->isVisible());
    EXPECT_EQ(NamesAndImages(*tables->ui->ConstraintsGrid), four);
    EXPECT_TRUE(errors.empty()) << errors.front();

    std::unique_ptr<T_ChildConstraints> window = Open<T_ChildConstraints>();
    std::vector<AnsiString> listed = Listed(*window);
    std::sort(listed.begin(), listed.end());
    // The constraints window lists every key and check in the catalog, so it is compared with the
    // catalog itself, both sorted.
    EXPECT_EQ(listed, KeysAndChecks());
    const std::vector<AnsiString> rows = NamesAndImages(*window->ui->MainList);
    // The window also lists the fixture's other constraints, so the table's four only need to be
    // among its rows.
    for (const AnsiString& row : four)
        EXPECT_TRUE(Has(rows, row)) << ::testing::PrintToString(rows);
}

TEST_P(ObjectListKeysTest, DomainsAreListedShownRenamedAndDropped)
{
    Exec("CREATE DOMAIN d_amount AS INTEGER");
    Exec("CREATE DOMAIN d_code AS VARCHAR(10)");
    std::unique_ptr<T_ChildDomains> window = Open<T_ChildDomains>();
    EXPECT_TRUE(window->windowTitle().startsWith("Domains"));
    ASSERT_TRUE(SelectRow(*window, N("d_amount")));
    EXPECT_FALSE(Properties(*window).empty());
    // The domain's own schema, not its base type's (pg_catalog).
    if (Server() == stype::PostgreSQL) {
        // The leading and trailing line breaks make the search match the whole Namespace row and
        // no other property.
        EXPECT_NE(Properties(*window).find("\nNamespace=" + prefix + "\n"), AnsiString::npos)
            << Properties(*window);
    }

    // Rename acts on the row still selected, d_amount.
    prompt->Names = {"d_total"};
    window->actRename->trigger();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(Has(DomainNames(), N("d_total")));
    EXPECT_FALSE(Has(DomainNames(), N("d_amount")));

    // After the rename the domain is selected again under its new name, then dropped.
    ASSERT_TRUE(SelectRow(*window, N("d_total")));
    prompt->Answers = {true};
    window->actDrop->trigger();
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(Has(DomainNames(), N("d_total")));
    EXPECT_TRUE(Has(DomainNames(), N("d_code")));
    EXPECT_FALSE(Lists(*window, N("d_total")));
}

TEST_P(ObjectListWindowsTest, DropWithoutASelectedRowAsksNothing)
{
    std::unique_ptr<T_ChildIndexes> window = Open<T_ChildIndexes>();
    // Clearing both the selection and the current index leaves no row for a drop to act on.
    window->ui->MainList->clearSelection();
    window->ui->MainList->setCurrentIndex({});
    EXPECT_FALSE(window->actDrop->isEnabled());
    // Calling the drop directly, past the disabled action, must still ask nothing.
    window->actDropExecute();
    EXPECT_TRUE(prompt->Asked.empty());
}

// Indexes run on all three servers; the constraint and domain tests use their own instantiation
// below.
INSTANTIATE_TEST_SUITE_P(Servers, ObjectListWindowsTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
// MariaDB lists neither constraints nor domains: the main window does not offer them there.
INSTANTIATE_TEST_SUITE_P(Servers, ObjectListKeysTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::Firebird),
                         ServerName);
