// Two connections that differ by their ports alone (one server reached directly and through a
// relay on another port) read apart wherever the user meets them: window captions, the MDI
// bar, the database bars, the recent-connections box, the connect dialog's list and the
// desktop's message about a window it could not reopen. A single connection keeps its look.

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "core/grid/VirtualGrid.h"
#include "core/ui/T_ConnectForm.h"
#include "support/TPausingProxy.h"

namespace
{
class PortsApartOnDisplayTest : public ShownMainFormFixture
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        ChildWindowsOpenNormal();
    }

    // What the user reads of the open windows: captions, database bars, MDI bar buttons.
    QStringList Captions() const
    {
        QStringList captions;
        for (QMdiSubWindow* window : form->MDIArea()->subWindowList(QMdiArea::CreationOrder))
            captions << window->windowTitle();
        return captions;
    }
    QStringList DatabaseBars() const
    {
        QStringList bars;
        for (QMdiSubWindow* window : form->MDIArea()->subWindowList(QMdiArea::CreationOrder))
            bars << window->findChild<QLabel*>("pnlDatabase")->text();
        return bars;
    }
    QStringList MDIButtons() const
    {
        QStringList buttons;
        for (QAction* button : form->findChild<QToolBar*>("MDIBar")->actions())
            buttons << button->text();
        return buttons;
    }
    QStringList RecentEntries() const
    {
        QStringList entries;
        for (int row = 0; row < form->TBXcbLRU->count(); ++row)
            entries << form->TBXcbLRU->itemText(row);
        return entries;
    }
    static QStringList DialogServers()
    {
        T_ConnectForm dialog(nullptr);
        auto* list = dialog.findChild<TVirtualGrid*>("Connections");
        QStringList servers;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            servers << list->model()->index(row, 2).data().toString();
        return servers;
    }
};

QString Joined(const QStringList& texts)
{
    return texts.join(" | ");
}

} // namespace

TEST_F(PortsApartOnDisplayTest, TwoConnectionsOfOneHostReadApartByTheirPorts)
{
    QDB_NEED(server, TestServers::PostgreSQL());
    TPausingProxy relay(server.Server, server.Port);
    TConnectParams direct = server;
    direct.Server = "127.0.0.1";
    TConnectParams relayed = direct;
    relayed.Port = relay.Port();
    const QString host = "127.0.0.1";
    const QString directPort = host + ":" + QString::number(direct.Port);
    const QString relayPort = host + ":" + QString::number(relayed.Port);

    ConnectOnOk(ctype::PostgreSQL, direct);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_TRUE(ShownTables::OpenFromToolBar(*form));
    QApplication::processEvents();
    // One connection: no port anywhere.
    for (const QStringList& texts :
         {Captions(), DatabaseBars(), MDIButtons(), RecentEntries(), DialogServers()}) {
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_FALSE(Joined(texts).contains(directPort)) << Joined(texts).toStdString();
    }

    ConnectOnOk(ctype::PostgreSQL, relayed);
    form->findChild<QAction*>("actConnect")->trigger();
    ASSERT_TRUE(ShownTables::OpenFromToolBar(*form));
    QTest::qWait(20);
    const auto expectApart = [&](const QStringList& texts, const char* where) {
        ASSERT_EQ(texts.size(), 2) << where << ": " << Joined(texts).toStdString();
        EXPECT_TRUE(texts[0].contains(directPort) != texts[1].contains(directPort) &&
                    texts[0].contains(relayPort) != texts[1].contains(relayPort))
            << where << ": " << Joined(texts).toStdString();
    };
    expectApart(Captions(), "captions");
    expectApart(DatabaseBars(), "database bars");
    expectApart(MDIButtons(), "MDI bar");
    expectApart(RecentEntries(), "recent connections");
    expectApart(DialogServers(), "connect dialog");
    EXPECT_TRUE(Captions()[0].contains(directPort)) << "the older window names its port now";

    // The relayed server is gone at the next start: the message names the port it had.
    ASSERT_NO_FATAL_FAILURE(Quit());
    relay.HoldNewSessions();
    TConfig::Instance()->OpenSection("Environment\\Preferences")->WriteInteger("ConnectTimeout", 2);
    ConnectOnOk(ctype::PostgreSQL, direct);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 60000));
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("The windows of the connection " + server.User + "@" +
                            relayPort.toStdString() + " (" + server.Database +
                            ") were not reopened"),
              AnsiString::npos)
        << boxes[0];
    relay.TakeNewSessions();
}
