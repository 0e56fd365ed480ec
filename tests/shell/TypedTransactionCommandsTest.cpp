// A transaction command the user types into an SQL editor (BEGIN, COMMIT, ROLLBACK, SET
// TRANSACTION) acts as the main window's Start transaction, Commit and Rollback do: the three
// commands show the transaction it opened or ended as soon as the statement has run, and the
// main window's Commit ends a transaction the editor's BEGIN opened.
#include <QAction>
#include <QMdiArea>
#include <QTest>

#include "MainFormFixture.h"
#include "childwin/TSynEdit.h"
#include "core/access/Connect.h"
#include "core/access/IBaseConnection.h"
#include "core/client/TClientKind.h"
#include "editor/T_ChildSQL.h"
#include "support/TestServers.h"

namespace
{

struct TServer {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    const char* Begin;
};

void PrintTo(const TServer& server, std::ostream* out)
{
    *out << server.Name;
}

class TypedTransactionCommandsTest : public MainFormFixture,
                                     public ::testing::WithParamInterface<TServer>
{
  protected:
    T_ChildSQL* OpenEditor(const TConnectParams& server)
    {
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        Start();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ConnectAction = [&] {
            ServerType found = stype::None;
            ASSERT_TRUE(OpenConnection(GetParam().Connection, server.User, server.Password,
                                       server.Server, 0, server.Database, found, server.Port));
        };
        form->findChild<QAction*>("actConnect")->trigger();
        form->findChild<QAction*>("actSQL")->trigger();
        return qobject_cast<T_ChildSQL*>(form->MDIArea()->subWindowList().value(0));
    }

    // Start, Commit and Rollback enabled.
    std::vector<bool> Commands() const
    {
        return {form->findChild<QAction*>("actTransactionStart")->isEnabled(),
                form->findChild<QAction*>("actTransactionCommit")->isEnabled(),
                form->findChild<QAction*>("actTransactionRollback")->isEnabled()};
    }

    void RunInEditor(T_ChildSQL* editor, const char* statement)
    {
        editor->Editor->setText(statement);
        editor->Editor->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form.get(); }));
        QTest::keyClick(editor->Editor, Qt::Key_E, Qt::ControlModifier);
    }

    const std::vector<bool> Idle = {true, false, false};
    const std::vector<bool> Open = {false, true, true};
};

} // namespace

TEST_P(TypedTransactionCommandsTest, TheMainWindowsTransactionCommandsFollowAtOnce)
{
    QDB_NEED(server, GetParam().Kind == TClientKind::PostgreSQL ? TestServers::PostgreSQL()
                     : GetParam().Kind == TClientKind::MySQL
                         ? TestServers::MariaDB()
                         : TestServers::NewFirebirdDatabase("typed_transaction_commands"));
    T_ChildSQL* editor = OpenEditor(server);
    ASSERT_TRUE(editor);
    // Its ticks would follow the server too: the commands must follow without them.
    form->TimerTransaction->setInterval(3600 * 1000);
    IBaseConnection& connection = *editor->Connection->Connection;
    ASSERT_EQ(Commands(), Idle);

    RunInEditor(editor, GetParam().Begin);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_TRUE(connection.InTransaction());
    EXPECT_EQ(Commands(), Open);

    RunInEditor(editor, "rollback");
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(Commands(), Idle);

    // The main window's Commit ends what the editor's start opened.
    RunInEditor(editor, GetParam().Begin);
    ASSERT_EQ(Commands(), Open);
    form->findChild<QAction*>("actTransactionCommit")->trigger();
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(Commands(), Idle);

    RunInEditor(editor, GetParam().Begin);
    RunInEditor(editor, "commit");
    EXPECT_FALSE(connection.InTransaction());
    EXPECT_EQ(Commands(), Idle);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
}

INSTANTIATE_TEST_SUITE_P(
    Servers, TypedTransactionCommandsTest,
    ::testing::Values(TServer{"pg", TClientKind::PostgreSQL, ctype::PostgreSQL, "begin"},
                      TServer{"my", TClientKind::MySQL, ctype::MySQL, "start transaction"},
                      TServer{"fb", TClientKind::Firebird, ctype::Firebird, "set transaction"}),
    [](const auto& info) { return std::string(info.param.Name); });
