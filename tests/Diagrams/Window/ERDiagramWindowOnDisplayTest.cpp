/*
 * Runs the ER diagram window and the catalog reader against a live PostgreSQL, MariaDB or Firebird
 * server, once per server through two parameterized suites. SetUp opens a connection through the
 * database manager, makes it current and builds a small schema on it; TearDown drops what it can
 * and releases the manager before the Firebird connection the fixture keeps itself. The tests then
 * open the window to check its boxes, lines and saved pictures, compare a flattened text form of
 * the model read from the catalog with expected names and key kinds, and create a table per
 * reserved word to check each is read back.
 */
#include <gtest/gtest.h>
#include <map>

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include "Diagrams/Components/TDiagramConnections.h"
#include "Diagrams/Components/TERBox.h"
#include "Diagrams/Model/TERTable.h"
#include "Diagrams/Model/TLogicPackage.h"
#include "Diagrams/Model/TModelEntity.h"
#include "Diagrams/Model/TObjectModel.h"
#include "Diagrams/Model/TTableColumn.h"
#include "Diagrams/Model/TUnitPackage.h"
#include "Diagrams/TERCatalogReader.h"
#include "Diagrams/T_ChildERDiagrams.h"
#include "Diagrams/Views/TERDiagram.h"
#include "Diagrams/Window/TWindowTestSession.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TDatabaseManager.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "support/ReservedWordTables.h"
#include "support/TestServers.h"

namespace
{

enum class TServer { PostgreSQL, MariaDB, Firebird };

// Gives each parameter instance a readable name in the test output; any value other than the first
// two is labelled Firebird.
std::string ServerLabel(const ::testing::TestParamInfo<TServer>& info)
{
    switch (info.param) {
    case TServer::PostgreSQL:
        return "PostgreSQL";
    case TServer::MariaDB:
        return "MariaDB";
    default:
        return "Firebird";
    }
}

// The window on a real server, over a schema with a composite key referenced by a composite
// foreign key, a self-reference, names that differ only in letter case and, on PostgreSQL, a
// reference into another schema.
class ERDiagramWindowOnDisplay : public ::testing::TestWithParam<TServer>
{
  protected:
    // The order is needed: the session must be ready, the server's connection opened and made
    // current, and only then can the schema be created through it.
    void SetUp() override
    {
        ASSERT_TRUE(session.Ready());
        TDatabaseManager* manager = TDatabaseManager::Instance();
        switch (GetParam()) {
        case TServer::PostgreSQL: {
            QDB_NEED(params, TestServers::PostgreSQL());
            Open(manager, TClientKind::PostgreSQL, params,
                 Attributes(ctype::PostgreSQL, stype::PostgreSQL, params.Server, params.User,
                            params.Database));
            break;
        }
        case TServer::MariaDB: {
            QDB_NEED(params, TestServers::MariaDB());
            Open(manager, TClientKind::MySQL, params,
                 Attributes(ctype::MySQL, stype::MySQL, params.Server, params.User,
                            params.Database));
            break;
        }
        case TServer::Firebird: {
            // Firebird works in a new database named with the session suffix, so TearDown drops
            // nothing for it, unlike the other two servers.
            QDB_NEED(params, TestServers::NewFirebirdDatabase("erd_window" + Suffix()));
            Open(manager, TClientKind::Firebird, params,
                 Attributes(ctype::Firebird, stype::Firebird, params.Server, params.User, ""));
            break;
        }
        }
        connection = manager->GetCurrent();
        CreateSchema();
    }

    void TearDown() override
    {
        // Cleanup errors are swallowed so that a failed drop neither hides the test's own result
        // nor skips releasing the manager below.
        try {
            if (connection && GetParam() == TServer::PostgreSQL)
                Exec("DROP SCHEMA IF EXISTS erd_main" + Suffix() + ", erd_other" + Suffix() +
                     " CASCADE");
            if (connection && GetParam() == TServer::MariaDB)
                Exec("DROP DATABASE IF EXISTS erd_main" + Suffix());
        } catch (const std::exception&) {
        }
        // The manager lets the embedded database go before it closes.
        TDatabaseManager::ReleaseInstance();
        // Destroyed only after the manager is released, since the manager was given this
        // connection's raw pointer in Open and refers to it until then.
        firebird.reset();
    }

    // Opens the component, then registers it with the manager under the given attributes; the
    // Firebird component stays owned by the fixture, the others are handed to the manager by Own,
    // which returns the pointer used here.
    void Open(TDatabaseManager* manager, TClientKind kind, const TConnectParams& params,
              const Attributes& attributes)
    {
        TCustomConnection* component;
        if (kind == TClientKind::Firebird) {
            firebird = std::make_unique<TCustomConnection>(kind, params);
            component = firebird.get();
        } else {
            component = manager->Own(std::make_unique<TCustomConnection>(kind, params));
        }
        component->Open();
        manager->AddConnection(component, attributes);
    }

    void Exec(const AnsiString& sql)
    {
        // On Firebird the statement gets its own transaction only when none is open, so inside an
        // explicit transaction, as in the reserved-word test, it joins that one and is committed
        // with it.
        const bool own =
            GetParam() == TServer::Firebird && !connection->GetConnection()->InTransaction();
        if (own)
            connection->GetConnection()->StartTransaction();
        NewQuery(connection, false)->ExecSQL(sql);
        if (own)
            connection->GetConnection()->Commit();
    }

    void CreateSchema()
    {
        if (GetParam() == TServer::PostgreSQL) {
            // Keeps PostgreSQL from reporting notices, such as those from dropping a schema that
            // does not exist.
            Exec("SET client_min_messages = warning");
            Exec("DROP SCHEMA IF EXISTS erd_main" + Suffix() + ", erd_other" + Suffix() +
                 " CASCADE");
            Exec("CREATE SCHEMA erd_other" + Suffix());
            Exec("CREATE TABLE erd_other" + Suffix() + ".region (id INTEGER PRIMARY KEY)");
            Exec("CREATE SCHEMA erd_main" + Suffix());
            // Both the server's search path and the reader's current schema point at erd_main, so
            // unqualified tables are created and read there while region stays in erd_other as a
            // cross-schema target.
            Exec("SET search_path TO erd_main" + Suffix());
            connection->SQL->SetCurrentSchema("erd_main" + Suffix());
        }
        if (GetParam() == TServer::MariaDB) {
            Exec("DROP DATABASE IF EXISTS erd_main" + Suffix());
            Exec("CREATE DATABASE erd_main" + Suffix());
            Exec("USE erd_main" + Suffix());
            connection->SQL->ReadCurrentUser();
        }
        // The composite key (shop, num) is what order_lines' two-column foreign key refers to;
        // staff below refers to itself through boss.
        Exec("CREATE TABLE orders (shop INTEGER NOT NULL, num INTEGER NOT NULL, "
             "note VARCHAR(20), PRIMARY KEY (shop, num))");
        Exec("CREATE TABLE order_lines (shop INTEGER NOT NULL, num INTEGER NOT NULL, "
             "pos INTEGER NOT NULL, PRIMARY KEY (shop, num, pos), "
             "FOREIGN KEY (shop, num) REFERENCES orders (shop, num))");
        Exec("CREATE TABLE staff (id INTEGER NOT NULL PRIMARY KEY, boss INTEGER, "
             "FOREIGN KEY (boss) REFERENCES staff (id))");
        if (GetParam() == TServer::PostgreSQL) {
            // Quoted, "Staff" differs from staff only in letter case, which PostgreSQL keeps apart
            // because unquoted names fold to lower case.
            Exec("CREATE TABLE \"Staff\" (id INTEGER PRIMARY KEY, region INTEGER "
                 "REFERENCES erd_other" +
                 Suffix() + ".region (id))");
        }
    }

    static AnsiString Suffix() { return TWindowTestSession::Suffix(); }

    // Firebird stores unquoted names in upper case, so expected names are upper-cased there:
    // "order_lines" becomes "ORDER_LINES".
    AnsiString N(const AnsiString& name) const
    {
        if (GetParam() != TServer::Firebird)
            return name;
        return QString::fromStdString(name).toUpper().toStdString();
    }

    TWindowTestSession session;
    QTemporaryDir pictures;
    TManagedConnection* connection = nullptr;
    std::unique_ptr<TCustomConnection> firebird;
    // Bound to the session's error list, which each test expects empty at its end.
    std::vector<AnsiString>& errors = session.Errors;
};

TEST_P(ERDiagramWindowOnDisplay, EveryTableIsABoxEveryReferenceALineAndPicturesAreReadable)
{
    TStatusBar* noStatusBar = nullptr;
    auto* window = static_cast<T_ChildERDiagrams*>(CreateChildERDiagrams(nullptr, &noStatusBar));
    window->resize(900, 600);
    window->show();
    // Pending show and resize events are handled before the diagram is inspected.
    QApplication::processEvents();
    TERDiagram& diagram = *window->Diagram;

    std::vector<AnsiString> expected = {N("order_lines"), N("orders"), N("staff")};
    // On PostgreSQL "Staff" is a box of its own, and the region of the other schema an
    // empty box outside the table list.
    if (GetParam() == TServer::PostgreSQL)
        expected = {"order_lines", "orders", "region", "Staff", "staff"};
    std::vector<AnsiString> boxes;
    for (TERBox* box : diagram.BoxesInOrder())
        boxes.push_back(box->Entity()->Name());
    EXPECT_EQ(boxes, expected);
    // The region box lies outside the table list, so PostgreSQL lists four tables for its five
    // boxes.
    EXPECT_EQ(window->TableList->GetRowCount(), GetParam() == TServer::PostgreSQL ? 4 : 3);
    // Two lines for the two columns of the composite key, one loop for the boss.
    const size_t lines = GetParam() == TServer::PostgreSQL ? 4 : 3;
    // Three lines on every server; PostgreSQL adds a fourth for "Staff" referring to region.
    EXPECT_EQ(diagram.Panel->Connections().size(), lines);
    int loops = 0;
    for (const TConnection& line : diagram.Panel->Connections())
        loops += line.FromControl == line.ToControl;
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());

    const QString base = pictures.path() + "/schema";
    // Given a base path without extension, kind 3 is expected to write the .png and kind 2 the
    // .bmp, while kind 1 is given the .wmf name itself.
    window->SavePicture((base).toStdString(), 3);
    window->SavePicture((base).toStdString(), 2);
    window->SavePicture((base + ".wmf").toStdString(), 1);
    EXPECT_EQ(QImageReader(base + ".png").format(), "png");
    EXPECT_EQ(QImageReader(base + ".bmp").format(), "bmp");
    EXPECT_FALSE(QImage(base + ".png").isNull());
    EXPECT_GT(QFileInfo(base + ".wmf").size(), 100);
    // When QDB_ERD_SHOT names a file, a grab of the whole window is saved there.
    if (const char* shot = std::getenv("QDB_ERD_SHOT"))
        window->grab().save(shot);
    window->close();
    QApplication::processEvents();
}

// What the catalog read makes of each table: per column "column [s ]key", s for a string
// column, the key kind as a number; then "-> table" per reference.
using TTablesRead = std::map<AnsiString, std::vector<AnsiString>>;

// Flattens the unnamed unit's tables into a sorted map, so table order does not matter but column
// order and reference order do; a string column with key kind k reads "name s k". Every classifier
// is taken to be a table.
TTablesRead TablesRead(TObjectModel& model)
{
    TTablesRead read;
    TUnitPackage* unit = model.RootPackage()->FindUnitPackage("", true, true);
    for (const auto& classifier : unit->Classifiers()) {
        auto* table = dynamic_cast<TERTable*>(classifier.get());
        // Indexing creates the entry, so a table with no columns or references, like region, still
        // appears with an empty list.
        std::vector<AnsiString>& lines = read[table->Name()];
        for (IModelIteratorRef it = table->GetColumns(); it->HasNext();) {
            auto* column = static_cast<TTableColumn*>(it->Next());
            lines.push_back(column->Name() + " " +
                            (column->ColumnType() == TColumnType::otString ? "s " : "") +
                            std::to_string(int(column->Visibility())));
        }
        for (TERTable* target : table->RefersTo())
            lines.push_back("-> " + target->Name());
    }
    return read;
}

TEST_P(ERDiagramWindowOnDisplay, CatalogReadGivesEachColumnItsKeyKindAndEachReferenceItsTable)
{
    TObjectModel model;
    // The progress callback is ignored.
    TERCatalogReader::BuildDiagram(*connection->SQL, connection->GetConnection()->GetDatabaseName(),
                                   model, [](int, const AnsiString&) {});
    const auto key = [](TVisibility kind) { return " " + std::to_string(int(kind)); };
    const AnsiString none = key(TVisibility::keyNone);
    const AnsiString primary = key(TVisibility::keyPrimary);
    const AnsiString both = key(TVisibility::keyPrimaryForeign);
    const AnsiString foreign = key(TVisibility::keyForeign);
    // Two "-> orders" lines, one per column of the composite foreign key, matching the two lines
    // the diagram draws for it.
    TTablesRead expected = {
        {N("order_lines"),
         {N("shop") + both, N("num") + both, N("pos") + primary, "-> " + N("orders"),
          "-> " + N("orders")}},
        {N("orders"), {N("shop") + primary, N("num") + primary, N("note") + " s" + none}},
        {N("staff"), {N("id") + primary, N("boss") + foreign, "-> " + N("staff")}}};
    if (GetParam() == TServer::PostgreSQL) {
        // "Staff" keeps its own columns; the other schema's table is known by name only.
        expected["Staff"] = {"id" + primary, "region" + foreign, "-> region"};
        expected["region"] = {};
    }
    EXPECT_EQ(TablesRead(model), expected);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// Every word the server reserves as the name of a table and of its column: each table is
// read with its column and key.
using ReservedWordsDiagramTest = ERDiagramWindowOnDisplay;

TEST_P(ReservedWordsDiagramTest, EveryReservedWordTableIsReadWithItsColumns)
{
    // The client kind picks which reserved-word list applies.
    const TClientKind kind = GetParam() == TServer::PostgreSQL ? TClientKind::PostgreSQL
                             : GetParam() == TServer::MariaDB  ? TClientKind::MySQL
                                                               : TClientKind::Firebird;
    TClientConnection& session = connection->GetConnection()->GetComponent()->Client();
    const std::vector<AnsiString> words = ReservedWordTables::Words(kind, session);
    // More than 100 words keeps a short or empty list from letting the test pass trivially.
    ASSERT_GT(words.size(), 100u);
    // All creates share one transaction committed once; on Firebird Exec sees it open and starts
    // none of its own.
    connection->GetConnection()->StartTransaction();
    for (const AnsiString& word : words) {
        // Quoted so the word can serve as a name; the table and its only column share it.
        const AnsiString name = ReservedWordTables::Quoted(kind, word);
        Exec("CREATE TABLE " + name + " (" + name + " INTEGER NOT NULL PRIMARY KEY)");
    }
    connection->GetConnection()->Commit();

    TObjectModel model;
    TERCatalogReader::BuildDiagram(*connection->SQL, connection->GetConnection()->GetDatabaseName(),
                                   model, [](int, const AnsiString&) {});
    const TTablesRead read = TablesRead(model);
    const AnsiString primary = " " + std::to_string(int(TVisibility::keyPrimary));
    for (const AnsiString& word : words) {
        // Looked up by the word exactly as listed, so the reader must return each name in that
        // spelling and case.
        const auto table = read.find(word);
        ASSERT_NE(table, read.end()) << word;
        EXPECT_EQ(table->second, (std::vector<AnsiString>{word + primary}));
    }
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
}

// Both suites run on all three servers, named through ServerLabel.
INSTANTIATE_TEST_SUITE_P(Servers, ReservedWordsDiagramTest,
                         ::testing::Values(TServer::PostgreSQL, TServer::MariaDB,
                                           TServer::Firebird),
                         ServerLabel);

INSTANTIATE_TEST_SUITE_P(Servers, ERDiagramWindowOnDisplay,
                         ::testing::Values(TServer::PostgreSQL, TServer::MariaDB,
                                           TServer::Firebird),
                         ServerLabel);

} // namespace
