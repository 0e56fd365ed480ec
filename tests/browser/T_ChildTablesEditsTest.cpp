#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>

#include "TablesServerFixture.h"
#include "browser/TDataSetEditModel.h"
#include "browser/T_ChildTables.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "core/EDatabaseError.h"
#include "core/access/IBaseQuery.h"
#include "ui_T_ChildTables.h"

namespace
{

using Choice = IUserPrompt::TChoice;

// More rows, and wider, than the socket between client and server buffers: a lost session
// shows before the last of them.
constexpr int BigRows = 100000;

// The user's unapplied grid edits against what the window does next.
class T_ChildTablesEditsTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        window.reset(OpenWindow());
        window->Prompt = prompt;
        ASSERT_TRUE(Select(*window, "t_child"));
    }
    void TearDown() override
    {
        window.reset();
        TablesServerFixture::TearDown();
    }

    // The grid column headed "name".
    int NameColumn()
    {
        QAbstractItemModel* model = window->ui->DBGrid->model();
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->headerData(column, Qt::Horizontal)
                    .toString()
                    .compare("name", Qt::CaseInsensitive) == 0)
                return column;
        return -1;
    }
    QModelIndex NameCell(int id)
    {
        QAbstractItemModel* model = window->ui->DBGrid->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == QString::number(id))
                return model->index(row, NameColumn());
        return {};
    }
    // Types a name into the grid row of the id, as the cell editor hands it over.
    void EditName(int id, const QString& name)
    {
        const QModelIndex cell = NameCell(id);
        ASSERT_TRUE(cell.isValid()) << "no row " << id;
        ASSERT_TRUE(window->ui->DBGrid->model()->setData(cell, name, Qt::EditRole));
    }
    QString ShownName(int id) { return NameCell(id).data().toString(); }
    std::vector<AnsiString> StoredNames()
    {
        return OtherRows("SELECT name FROM " + N("t_child") + " ORDER BY id");
    }

    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
    std::unique_ptr<T_ChildTables> window;
};

} // namespace

TEST_P(T_ChildTablesEditsTest, SelectingAnotherTableAsksFirstAndCancelKeepsEditsAndSelection)
{
    EditName(1, "uno");
    prompt->Choices = {Choice::Cancel};
    ASSERT_TRUE(Select(*window, "t_parent"));
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Buttons, IUserPrompt::TButtons::YesNoCancel);
    EXPECT_NE(prompt->Asked[0].Text.find(N("t_child")), AnsiString::npos) << prompt->Asked[0].Text;
    EXPECT_EQ(window->CurrentTable, N("t_child"));
    EXPECT_EQ(window->ui->TablesList->GetCells(0, window->ui->TablesList->GetIndex()),
              N("t_child"));
    EXPECT_EQ(ShownName(1), "uno");
    EXPECT_TRUE(window->actApplyUpdates->isEnabled());

    // No discards: nothing reaches the server and the other table shows.
    prompt->Choices = {Choice::No};
    ASSERT_TRUE(Select(*window, "t_parent"));
    EXPECT_EQ(window->CurrentTable, N("t_parent"));
    EXPECT_FALSE(window->DataQuery->UpdatesPending());
    EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{"one", "two", "three"}));

    // Yes applies before the grid moves on.
    ASSERT_TRUE(Select(*window, "t_child"));
    EditName(2, "dos");
    prompt->Choices = {Choice::Yes};
    ASSERT_TRUE(Select(*window, "t_parent"));
    EXPECT_EQ(window->CurrentTable, N("t_parent"));
    EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{"one", "dos", "three"}));
    EXPECT_EQ(prompt->Asked.size(), 3u);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

TEST_P(T_ChildTablesEditsTest, RefreshAndCloseAskFirstAndCancelKeepsTheEdits)
{
    EditName(3, "tres");
    prompt->Choices = {Choice::Cancel};
    window->actRefreshData->trigger();
    EXPECT_EQ(ShownName(3), "tres");
    EXPECT_TRUE(window->DataQuery->UpdatesPending());

    prompt->Choices = {Choice::Cancel};
    window->show();
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ShownName(3), "tres");
    EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{"one", "two", "three"}));

    // No on refresh re-reads the table as stored.
    prompt->Choices = {Choice::No};
    window->actRefreshData->trigger();
    EXPECT_EQ(ShownName(3), "three");

    EditName(3, "drei");
    prompt->Choices = {Choice::Yes};
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{"one", "two", "drei"}));
    EXPECT_EQ(prompt->Asked.size(), 4u);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// A fetch that fails part-way (here the session is ended by another one) keeps what was read
// and what the user changed, and says why.
TEST_P(T_ChildTablesEditsTest, AFailedFetchKeepsTheRowsReadAndThePendingEdits)
{
    Exec("CREATE TABLE t_big (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(500) NOT NULL)");
    FillNumbered("t_big", BigRows, 500);
    window->actRefreshTables->trigger();
    const AnsiString session = SessionId();
    ASSERT_TRUE(Select(*window, "t_big"));
    QAbstractItemModel* model = window->ui->DBGrid->model();
    const int firstPage = model->rowCount();
    ASSERT_GT(firstPage, 0);
    ASSERT_TRUE(model->canFetchMore({}));
    EditName(1, "edited");

    KillSession(session);
    for (int page = 0; page < 200 && model->canFetchMore({}); ++page)
        model->fetchMore({});
    EXPECT_FALSE(model->canFetchMore({}));
    EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_GE(model->rowCount(), firstPage);
    EXPECT_LT(model->rowCount(), BigRows);
    EXPECT_TRUE(window->DataQuery->GetActive());
    EXPECT_TRUE(window->DataQuery->UpdatesPending());
    EXPECT_EQ(ShownName(1), "edited");
    EXPECT_TRUE(window->actApplyUpdates->isEnabled());
    EXPECT_EQ(OtherRows("SELECT COUNT(*) FROM " + N("t_big") + " WHERE name = 'edited'"),
              (std::vector<AnsiString>{"0"}));
}

// An Apply on a session the server ended writes nothing and keeps the edits; what reaches the
// window's error box is the server's error, its lost session and code kept, with the note
// added. The next Apply runs on a new session.
TEST_P(T_ChildTablesEditsTest, ApplyOnALostSessionRaisesTheServersErrorAndKeepsTheEdits)
{
    EditName(3, "drei");
    KillSession(SessionId(), TKill::Alone);
    try {
        window->actApplyUpdatesExecute();
        ADD_FAILURE() << "the apply survived its session";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.ConnectionLost) << error.what();
        const AnsiString note =
            "\nNone of the pending changes were written; they are kept for another Apply.";
        const AnsiString message = error.what();
        ASSERT_GE(message.size(), note.size());
        EXPECT_EQ(message.substr(message.size() - note.size()), note);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "the error lost its type: " << error.what();
    }
    EXPECT_TRUE(window->DataQuery->UpdatesPending());
    EXPECT_EQ(ShownName(3), "drei");
    EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{"one", "two", "three"}));

    // The fixture chose its MariaDB database by USE, which a new session forgets.
    if (Server() == stype::MySQL)
        Exec("USE " + prefix);
    window->actApplyUpdates->trigger();
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(StoredNames(), (std::vector<AnsiString>{"one", "two", "drei"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, T_ChildTablesEditsTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
