// Two PostgreSQL servers on one host, the same login on each, differing only in their ports:
// two connections, and each window keeps the server it was opened on (a statement run in it
// reads the port of the server that answers it).
#include <cstdlib>
#include <sstream>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "core/access/Connect.h"
#include "core/access/TManagedConnection.h"
#include "support/TestServers.h"

namespace
{

// The port of a test server of another release than the one params reach; 0 when none runs.
int OtherReleasesPort(const TConnectParams& params)
{
    const char* releases = std::getenv("QDB_PG_RELEASES");
    std::istringstream list(releases ? releases : "");
    for (std::string release; list >> release;) {
        const char* port = std::getenv(("QDB_PG" + release + "_PORT").c_str());
        if (port && std::atoi(port) != params.Port)
            return std::atoi(port);
    }
    return 0;
}

class TwoServersOnOneHostTest : public SQLEditorWindowFixture
{
  protected:
    // The port of the server that answers a statement run in the window, as the user runs it.
    AnsiString PortAnswering(T_ChildSQL* editor)
    {
        window = editor;
        // The user comes back to the window.
        QApplication::setActiveWindow(window);
        window->Editor->setFocus();
        window->Editor->setText("select inet_server_port()");
        PressSelectAll();
        PressExecute();
        EXPECT_TRUE(errors.empty()) << errors[0];
        return window->GridModel->index(0, 0).data().toString().toStdString();
    }
};

} // namespace

TEST_F(TwoServersOnOneHostTest, EachWindowKeepsTheServerOfItsPort)
{
    QDB_NEED(first, TestServers::PostgreSQL());
    const int secondPort = OtherReleasesPort(first);
    if (secondPort == 0) {
        if (TestServers::ReleasesRequired())
            FAIL() << "a second PostgreSQL release is not running";
        GTEST_SKIP() << "a second PostgreSQL release is not running";
    }
    ServerType found = stype::None;
    ASSERT_TRUE(OpenConnection(ctype::PostgreSQL, first.User, first.Password, first.Server, 0,
                               first.Database, found, first.Port));
    T_ChildSQL* onFirst = OpenWindow();
    EXPECT_EQ(PortAnswering(onFirst), std::to_string(first.Port));
    ASSERT_TRUE(OpenConnection(ctype::PostgreSQL, first.User, first.Password, first.Server, 0,
                               first.Database, found, secondPort));
    EXPECT_NE(TDatabaseManager::Instance()->GetCurrent(), onFirst->Connection)
        << "the second server's connection took the first one's place";
    T_ChildSQL* onSecond = OpenWindow();
    EXPECT_EQ(PortAnswering(onSecond), std::to_string(secondPort));
    EXPECT_EQ(PortAnswering(onFirst), std::to_string(first.Port));
    EXPECT_EQ(onFirst->Connection->Port, first.Port);
    EXPECT_EQ(onSecond->Connection->Port, secondPort);
    window = onFirst;
    CloseWindow();
    window = onSecond;
}
