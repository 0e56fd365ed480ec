// The tables window on tables with awkward names: each is listed, filled and edited exactly as
// the server stores it, never as a same-named twin with the awkward part cut off.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QTableView>

#include "TablesServerFixture.h"
#include "browser/T_ChildTables.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TCustomConnection.h"
#include "core/grid/VirtualGrid.h"
#include "editor/TStatusBar.h"
#include "ui_T_ChildTables.h"

namespace
{

class AwkwardTableNamesTest : public TablesServerFixture
{
  protected:
    AnsiString Quoted(const AnsiString& name) const
    {
        const char q = Server() == stype::MySQL ? '`' : '"';
        AnsiString text(1, q);
        for (char c : name)
            text += c == q ? AnsiString(2, c) : AnsiString(1, c);
        return text + q;
    }

    // A table of that name with one column "v" holding one row: the name itself.
    void CreateNamed(const AnsiString& name)
    {
        const AnsiString value = [&] {
            AnsiString literal = "'";
            for (char c : name)
                literal += c == '\'' ? AnsiString("''") : AnsiString(1, c);
            return literal + "'";
        }();
        Exec("CREATE TABLE " + Quoted(name) + " (v VARCHAR(40))");
        Exec("INSERT INTO " + Quoted(name) + " (v) VALUES (" + value + ")");
    }

    std::vector<AnsiString> Values(const AnsiString& name)
    {
        return Rows("SELECT v FROM " + Quoted(name));
    }
};

} // namespace

TEST_P(AwkwardTableNamesTest, LeadingBlankNamesTheTableNotItsTrimmedTwin)
{
    const AnsiString awkward = N(" lead");
    const AnsiString twin = N("lead");
    CreateNamed(awkward);
    CreateNamed(twin);
    std::unique_ptr<T_ChildTables> window(OpenWindow());
    const std::vector<AnsiString> listed = ListNames(*window);
    EXPECT_NE(std::find(listed.begin(), listed.end(), awkward + ":0"), listed.end())
        << ::testing::PrintToString(listed);

    ASSERT_TRUE(Select(*window, " lead"));
    EXPECT_EQ(window->CurrentTable, awkward);
    EXPECT_EQ(window->ui->ColumnsGrid->GetCells(0, 0), N("v"));
    QAbstractItemModel* model = window->ui->DBGrid->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString().toStdString(), awkward);
    ASSERT_TRUE(model->setData(model->index(0, 0), "edited", Qt::EditRole));
    window->actApplyUpdates->trigger();
    EXPECT_EQ(Values(awkward), (std::vector<AnsiString>{"edited"}));
    EXPECT_EQ(Values(twin), (std::vector<AnsiString>{twin}));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Servers, AwkwardTableNamesTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
