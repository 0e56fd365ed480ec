// A PostgreSQL database of encoding SQL_ASCII stores whatever bytes it is given. Its bytes
// above 127 are read as Latin-1, as psql shows them: in the tables window's list, its columns
// and its data grid. A cell typed there is written back in Latin-1, so the row's other cells
// keep their bytes and the typed one holds exactly its Latin-1 bytes; a character beyond
// Latin-1 is refused with a message and nothing is written.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>
#include <QTest>

#include "DataGridInput.h"
#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "core/access/TDatabaseManager.h"
#include "core/client/TClientConnection.h"
#include "core/client/TClientFactory.h"
#include "core/grid/VirtualGrid.h"
#include "dialects/ISQL.h"
#include "support/RegisterConnection.h"
#include "support/TestServers.h"
#include "ui_T_ChildTables.h"

namespace
{

class SqlAsciiPostgreSQLOnDisplay : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        database_ = prefix + "_ascii";
        Exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        Exec("CREATE DATABASE " + database_ +
             " TEMPLATE template0 ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'");
        params_ = *TestServers::PostgreSQL();
        params_.Database = database_;
        fixtureConnection_ = connection;
        RegisterConnection(
            TClientKind::PostgreSQL, params_,
            {ctype::PostgreSQL, stype::PostgreSQL, params_.Server, params_.User, params_.Database});
        connection = TDatabaseManager::Instance()->GetCurrent();
        connection->SQL->SetCurrentSchema("public");
        // The bytes are written as escapes, so the statements themselves are plain ASCII:
        // table "caf\xe9", column "na\xefve" holding "cr\xe8me br\xfbl\xe9e \xa9", and a note
        // with bytes that are no UTF-8 at all. The view "stored" shows the row's bytes.
        Exec(R"(DO $$ BEGIN
                EXECUTE format('CREATE TABLE %I (id integer PRIMARY KEY, %I text, note text)',
                               E'caf\xe9', E'na\xefve');
                EXECUTE format('INSERT INTO %I VALUES (1, %L, %L)', E'caf\xe9',
                               E'cr\xe8me br\xfbl\xe9e \xa9', E'\x80\x9f\xff');
                EXECUTE format('CREATE VIEW stored AS SELECT id, encode(%I::bytea, ''hex'') AS a, '
                               'encode(note::bytea, ''hex'') AS b FROM %I', E'na\xefve', E'caf\xe9');
                END $$)");
    }

    void TearDown() override
    {
        window.reset();
        if (fixtureConnection_) {
            connection = fixtureConnection_;
            try {
                Exec("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
            } catch (const std::exception&) {
            }
        }
        TablesServerFixture::TearDown();
    }

    // The row's cells byte for byte (hexadecimal), as a session of its own reads them.
    AnsiString StoredBytes()
    {
        const std::unique_ptr<TClientConnection> other =
            CreateClientConnection(TClientKind::PostgreSQL, params_);
        other->Connect();
        const std::unique_ptr<TClientCursor> cursor = other->Open("SELECT * FROM stored");
        std::vector<TCellRef> cells;
        if (!cursor->Fetch(cells))
            return "<no row>";
        AnsiString row;
        for (const TCellRef& cell : cells)
            row += (row.empty() ? "" : "|") + AnsiString(cell.Data, cell.Size);
        return row;
    }

    QTableView* Grid() { return window->ui->DBGrid; }
    AnsiString Shown(int column)
    {
        return Grid()->model()->index(0, column).data().toString().toStdString();
    }
    int ColumnOf(const char* header)
    {
        return DataGridInput::ColumnOf(Grid(), QString::fromUtf8(header));
    }

    std::unique_ptr<T_ChildTables> window;
    AnsiString database_;
    TConnectParams params_;
    TManagedConnection* fixtureConnection_ = nullptr;
};

} // namespace

TEST_P(SqlAsciiPostgreSQLOnDisplay, ItsBytesShowAsLatin1AndATypedCellIsWrittenBackInLatin1)
{
    window.reset(OpenWindow());
    ASSERT_TRUE(window) << ::testing::PrintToString(errors);
    window->resize(900, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const std::vector<AnsiString> names = ListNames(*window);
    EXPECT_NE(std::find(names.begin(), names.end(), "caf\u00e9:0"), names.end())
        << ::testing::PrintToString(names) << ::testing::PrintToString(errors);
    ASSERT_TRUE(Select(*window, "caf\u00e9")) << ::testing::PrintToString(names);

    TVirtualGrid* columns = window->ui->ColumnsGrid;
    ASSERT_TRUE(QTest::qWaitFor([&] { return columns->GetRowCount() == 3; }));
    EXPECT_EQ(columns->GetCells(0, 1), "na\u00efve");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Grid()->model()->rowCount() == 1; }));
    const int name = ColumnOf("na\u00efve");
    const int note = ColumnOf("note");
    ASSERT_GE(name, 0);
    ASSERT_GE(note, 0);
    EXPECT_EQ(Shown(name), "cr\u00e8me br\u00fbl\u00e9e \u00a9");
    EXPECT_EQ(Shown(note), "\u0080\u009f\u00ff");
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

    // Written back: the typed cell holds its Latin-1 bytes, the other cells theirs.
    ASSERT_TRUE(DataGridInput::Type(Grid(), 0, note, "d\u00e9j\u00e0 \u00bd"));
    ASSERT_TRUE(DataGridInput::ChooseFromMenu(Grid(), 0, "&Apply changes"));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(StoredBytes(), "1|6372e86d65206272fb6ce96520a9|64e96ae020bd");
    EXPECT_EQ(Shown(name), "cr\u00e8me br\u00fbl\u00e9e \u00a9");

    // A character Latin-1 lacks cannot be stored as the user sees it: refused, nothing written.
    ASSERT_TRUE(DataGridInput::Type(Grid(), 0, note, "5 \u20ac"));
    DataGridInput::ChooseFromMenu(Grid(), 0, "&Apply changes");
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("SQL_ASCII"), AnsiString::npos) << errors[0];
    EXPECT_EQ(StoredBytes(), "1|6372e86d65206272fb6ce96520a9|64e96ae020bd");
}

INSTANTIATE_TEST_SUITE_P(Servers, SqlAsciiPostgreSQLOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL), ServerName);
