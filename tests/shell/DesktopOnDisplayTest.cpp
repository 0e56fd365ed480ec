// The saved desktop where the user meets it: a start whose connect is cancelled leaves it as it
// was, and so does one whose server does not answer and whose reopening the user cancels; reopened
// windows browse the schema and database they had and list their objects at once, and a second
// program running on the same home neither takes the first one's desktop nor gives its editor tabs
// to the first one's windows.

#include <cstdio>
#include <iostream>

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "browser/TModalRunner.h"
#include "browser/TTablesActions.h"
#include "browser/T_dlgAddTable.h"
#include "childwin/TSynEdit.h"
#include "core/TScopeExit.h"
#include "core/access/AccessFactories.h"
#include "core/access/IBaseQuery.h"
#include "core/data/TFields.h"
#include "core/ui/TStatementWait.h"
#include "editor/T_ChildSQL.h"
#include "support/ChildRoles.h"
#include "support/TPausingProxy.h"
#include "support/TStoppedWatch.h"
#include "ui_T_dlgAddTable.h"

// A place as a failure tells it.
static void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace
{
class DesktopOnDisplayTest : public ShownMainFormFixture
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        ChildWindowsOpenNormal();
    }

    QByteArray SettingsFile() const
    {
        QFile file(settingsFolder.path() + "/" + TSettingsStore::FileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A section of the settings file as the file holds it, from its name to its closing brace.
    static QByteArray Section(const QByteArray& file, const QByteArray& name)
    {
        const qsizetype start = file.indexOf("\"" + name + "\": {");
        int depth = 0;
        for (qsizetype at = file.indexOf('{', start); start >= 0 && at < file.size(); ++at) {
            depth += file[at] == '{' ? 1 : file[at] == '}' ? -1 : 0;
            if (depth == 0)
                return file.mid(start, at + 1 - start);
        }
        return {};
    }

    QList<QMdiSubWindow*> Windows() const
    {
        return form->MDIArea()->subWindowList(QMdiArea::CreationOrder);
    }

    T_ChildSQL* OpenEditorFromToolBar()
    {
        auto* bar = form->findChild<QToolBar*>("StandardToolBar");
        ScreenClick::ClickButtonOf(bar, form->findChild<QAction*>("actSQL"));
        return Windows().isEmpty() ? nullptr : qobject_cast<T_ChildSQL*>(Windows().last());
    }

    // The texts of an editor window's tabs, in tab order.
    static QStringList TabTexts(const T_ChildSQL* window)
    {
        QStringList texts;
        for (int tab = 0; tab < window->TabCount(); ++tab)
            texts << window->TabEditor(tab)->text();
        return texts;
    }

    // The database a MariaDB connection's session works in.
    static QString SessionDatabase(TManagedConnection* connection)
    {
        auto query = NewQuery(connection, false);
        query->Open("select database()");
        return QString::fromStdString(query->GetFields()->Fields(0).AsString());
    }

    void ExpectEachProgramKeepsItsOwnTabs(bool besideQuitsFirst);
};

// The second program of the two-program cases: a main window on the settings and data folders
// it is given, connected to the PostgreSQL test server, with an editor window for each text
// given, typed in; it tells the tabs' files, then waits to be told to quit and quits.
const bool besideRegistered = ChildRoles::Register("desktop-beside", [] {
    ChildRoles::TakeWorkbenchFolders();
    InstallDialectFactory();
    TChildFactories::Register(ChildKind::SQL, NewChildSQL);
    ErrorBox::SetHandler([](const AnsiString& text, const AnsiString&) {
        std::fprintf(stderr, "second program's box: %s\n", text.c_str());
    });
    const std::optional<TConnectParams> pg = TestServers::PostgreSQL();
    if (!pg)
        return 1;
    QTemporaryDir programFolder;
    TMainForm::Services services;
    services.ExecutablePath = programFolder.path().toStdString() + "/quendralith";
    services.ConnectDialog = [&pg](QWidget*) {
        ServerType found = stype::None;
        if (OpenConnection(ctype::PostgreSQL, pg->User, pg->Password, pg->Server, 0, pg->Database,
                           found, pg->Port))
            TLoginManager::Instance()->Add(pg->User, pg->Server, pg->Password, found,
                                           ConnectionTypeName(ctype::PostgreSQL), 0, pg->Database,
                                           pg->Port, true);
    };
    auto form = std::make_unique<TMainForm>(nullptr, services);
    form->show();
    QApplication::processEvents();
    for (const QString& text : qEnvironmentVariable("QDB_CHILD_TEXTS").split('|')) {
        form->findChild<QAction*>("actSQL")->trigger();
        auto* window = qobject_cast<T_ChildSQL*>(form->MDIArea()->activeSubWindow());
        if (!window)
            return 1;
        QTest::keyClicks(window->Editor, text);
        std::printf("tab %s\n", window->TabFile(window->TabCount() - 1).Path.c_str());
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char order[16] = {};
    if (!std::fgets(order, sizeof order, stdin))
        return 1;
    form->close();
    form.reset();
    TDatabaseManager::ReleaseInstance();
    return 0;
});

void DesktopOnDisplayTest::ExpectEachProgramKeepsItsOwnTabs(bool besideQuitsFirst)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    const QStringList firstTexts{"-- first program, first window",
                                 "-- first program, second window"};
    const QStringList besideTexts{"-- second program, first window",
                                  "-- second program, second window"};
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    for (const QString& text : firstTexts) {
        T_ChildSQL* window = OpenEditorFromToolBar();
        ASSERT_TRUE(window);
        QTest::keyClicks(window->Editor, text);
    }

    const auto beside = ChildRoles::Start(
        "desktop-beside",
        {"QDB_CHILD_CONFIG=" + settingsFolder.path(),
         "QDB_CHILD_DATA=" + QString::fromStdString(TPreferences::Instance()->UserFolder),
         "QDB_CHILD_TEXTS=" + besideTexts.join('|')});
    QStringList besideTabs;
    for (QString line = ChildRoles::ReadLine(*beside); line != "ready";
         line = ChildRoles::ReadLine(*beside)) {
        ASSERT_TRUE(line.startsWith("tab ")) << "the second program said: " << line.toStdString();
        besideTabs << line.mid(4);
    }
    ASSERT_EQ(besideTabs.size(), 2);
    const auto quitBeside = [&] {
        beside->write("quit\n");
        ASSERT_TRUE(beside->waitForFinished(-1));
        EXPECT_EQ(beside->exitCode(), 0);
    };
    if (besideQuitsFirst) {
        ASSERT_NO_FATAL_FAILURE(quitBeside());
        ASSERT_NO_FATAL_FAILURE(Quit());
    } else {
        ASSERT_NO_FATAL_FAILURE(Quit());
        ASSERT_NO_FATAL_FAILURE(quitBeside());
    }

    ASSERT_NO_FATAL_FAILURE(StartShown());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const QList<QMdiSubWindow*> restored = Windows();
    ASSERT_EQ(restored.size(), 2) << "the desktop of the first program";
    for (int i = 0; i < 2; ++i) {
        auto* window = qobject_cast<T_ChildSQL*>(restored[i]);
        ASSERT_TRUE(window);
        EXPECT_EQ(TabTexts(window), QStringList{firstTexts[i]}) << "window " << i + 1;
    }
    // The second program's tabs are not lost: a new editor window takes them.
    T_ChildSQL* opened = OpenEditorFromToolBar();
    ASSERT_TRUE(opened);
    EXPECT_EQ(TabTexts(opened), besideTexts);
    ASSERT_EQ(opened->TabCount(), 2);
    for (int tab = 0; tab < 2; ++tab)
        EXPECT_EQ(QString::fromStdString(opened->TabFile(tab).Path), besideTabs[tab]);
}
} // namespace

TEST_F(DesktopOnDisplayTest, ACancelledStartLeavesTheDesktopThatComesBackInItsSchemaAndDatabase)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    QDB_NEED(my, TestServers::MariaDB());
    const QString schema = OnThisPlatform("qdb_desk_shop");
    const QString table = "orders";
    const QString database = OnThisPlatform("qdb desk`db");
    const QString invoices = "Invoice Items";
    const QString quotedDatabase = BackQuoted(database);
    ASSERT_NO_FATAL_FAILURE(Prepare(
        ctype::PostgreSQL, pg,
        {("drop schema if exists " + schema + " cascade").toStdString(),
         ("create schema " + schema).toStdString(),
         ("create table " + schema + "." + table + " (id integer primary key)").toStdString()}));
    ASSERT_NO_FATAL_FAILURE(
        Prepare(ctype::MySQL, my,
                {("drop database if exists " + quotedDatabase).toStdString(),
                 ("create database " + quotedDatabase).toStdString(),
                 ("create table " + quotedDatabase + ".`" + invoices + "` (id integer primary key)")
                     .toStdString()}));

    // The first run: a tables window on each server, on the schema and the database chosen in
    // the databases box.
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, schema));
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    tables->setGeometry(10, 10, 500, 300);
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{table});
    ConnectOnOk(ctype::MySQL, my);
    ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickButtonOf(
        form->findChild<QToolBar*>("StandardToolBar"), form->findChild<QAction*>("actConnect")));
    ASSERT_EQ(TDatabaseManager::Instance()->GetServerType(), stype::MySQL);
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, database));
    tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    tables->setGeometry(60, 60, 500, 300);
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{invoices});
    ASSERT_NO_FATAL_FAILURE(Quit());
    const QByteArray saved = SettingsFile();

    // The second run: the connect dialog is cancelled, and the user leaves at once.
    ConnectAction = {};
    ASSERT_NO_FATAL_FAILURE(StartShown());
    EXPECT_TRUE(Windows().isEmpty());
    ASSERT_NO_FATAL_FAILURE(Quit());
    const QByteArray after = SettingsFile();
    ASSERT_FALSE(Section(saved, "Workspace").isEmpty());
    EXPECT_EQ(Section(after, "Workspace"), Section(saved, "Workspace"));
    EXPECT_EQ(after, saved) << "the settings file is left byte for byte as it was";

    // The third run, on MariaDB: the PostgreSQL window's connection is opened by the desktop
    // itself; each window lists its tables at once, also after Refresh.
    ConnectOnOk(ctype::MySQL, my);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const QList<QMdiSubWindow*> restored = Windows();
    ASSERT_EQ(restored.size(), 2);
    auto* onPostgreSQL = qobject_cast<T_ChildTables*>(restored[0]);
    auto* onMariaDB = qobject_cast<T_ChildTables*>(restored[1]);
    ASSERT_TRUE(onPostgreSQL && onMariaDB);
    ASSERT_EQ(onPostgreSQL->Connection->ServerType, stype::PostgreSQL);
    ASSERT_EQ(onMariaDB->Connection->ServerType, stype::MySQL);
    EXPECT_EQ(onPostgreSQL->geometry(), QRect(10, 10, 500, 300));
    EXPECT_EQ(onMariaDB->geometry(), QRect(60, 60, 500, 300));
    EXPECT_EQ(ShownTables::Listed(onPostgreSQL), QStringList{table});
    EXPECT_EQ(ShownTables::Listed(onMariaDB), QStringList{invoices});
    EXPECT_EQ(SessionDatabase(onMariaDB->Connection), database);
    EXPECT_EQ(form->TBXcbDatabases->currentText(), database)
        << "the box shows what the current connection browses";
    for (T_ChildTables* window : {onPostgreSQL, onMariaDB}) {
        form->MDIArea()->setActiveSubWindow(window);
        ASSERT_NO_FATAL_FAILURE(ShownTables::Refresh(window));
    }
    EXPECT_EQ(ShownTables::Listed(onPostgreSQL), QStringList{table});
    EXPECT_EQ(ShownTables::Listed(onMariaDB), QStringList{invoices});

    auto cleanup = NewQuery(onPostgreSQL->Connection, false);
    cleanup->ExecSQL(("drop schema " + schema + " cascade").toStdString());
    cleanup = NewQuery(onMariaDB->Connection, false);
    cleanup->ExecSQL(("drop database " + quotedDatabase).toStdString());
}

// A tables window saved on a PostgreSQL schema dropped before the next start: the start tells
// so, the box shows the schema the window then browses ("public"), the window lists that
// schema's tables, and a table made there with Create table goes to that schema, listed and
// selected in the window.
TEST_F(DesktopOnDisplayTest, AWindowWhoseSchemaWasDroppedIsToldAndBrowsesTheSchemaShown)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    const QString gone = OnThisPlatform("qdb_desk_gone");
    const QString kept = OnThisPlatform("qdb_desk_kept");
    const QString made = OnThisPlatform("qdb_desk_made");
    ASSERT_NO_FATAL_FAILURE(
        Prepare(ctype::PostgreSQL, pg,
                {("drop schema if exists " + gone + " cascade").toStdString(),
                 ("create schema " + gone).toStdString(),
                 ("create table " + gone + ".orders (id integer primary key)").toStdString(),
                 ("drop table if exists public." + kept).toStdString(),
                 ("drop table if exists public." + made).toStdString(),
                 ("create table public." + kept + " (id integer primary key)").toStdString()}));
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, gone));
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    EXPECT_EQ(ShownTables::Listed(tables), QStringList{"orders"});
    ASSERT_NO_FATAL_FAILURE(Quit());
    ASSERT_NO_FATAL_FAILURE(
        Prepare(ctype::PostgreSQL, pg, {("drop schema " + gone + " cascade").toStdString()}));

    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"" + gone.toStdString() + "\" no longer exists"), AnsiString::npos)
        << boxes[0];
    EXPECT_EQ(form->TBXcbDatabases->currentText(), "public");
    ASSERT_EQ(Windows().size(), 1);
    tables = qobject_cast<T_ChildTables*>(Windows().front());
    ASSERT_TRUE(tables);
    EXPECT_TRUE(ShownTables::Listed(tables).contains(kept));

    const TScopeExit unhooked([] { TModalRunner::SetRunner({}); });
    TModalRunner::SetRunner([&made](QDialog& shown) {
        auto& dialog = dynamic_cast<T_dlgAddTable&>(shown);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ScreenClick::TypeInto(dialog.ui->edtName, made);
        QTableWidget* columns = dialog.ui->ColumnsTable;
        for (const auto& [column, text] : {std::pair{0, "id"}, {1, "integer"}}) {
            const QModelIndex cell = columns->model()->index(0, column);
            ScreenClick::DoubleClickAt(columns->viewport(), columns->visualRect(cell).center());
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ScreenClick::Click(dialog.findChild<QPushButton*>("btnExecute"));
        return dialog.result();
    });
    // Create table, from the Create button's menu on the list's bar.
    QMenu* createMenu = nullptr;
    for (QObject* holder : tables->Actions->actCreateTable->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder))
            createMenu = menu;
    ASSERT_TRUE(createMenu);
    auto* create = qobject_cast<QToolButton*>(ScreenClick::ButtonOf(
        tables->findChild<QWidget*>("TBXToolbarTables"), createMenu->menuAction()));
    ASSERT_TRUE(create);
    const QPoint opens = create->popupMode() == QToolButton::MenuButtonPopup
                             ? QPoint(create->width() - 4, create->height() / 2)
                             : create->rect().center();
    ASSERT_NO_FATAL_FAILURE(
        ScreenClick::ChooseFromMenu(create, opens, Qt::LeftButton, "&Create table"));
    EXPECT_EQ(boxes.size(), 1u) << boxes.back();
    EXPECT_TRUE(ShownTables::Listed(tables).contains(made));
    EXPECT_EQ(tables->ui->TablesList->currentIndex().data().toString(), made);
    auto query = NewQuery(tables->Connection, false);
    query->Open(
        ("select table_schema from information_schema.tables where table_name = '" + made + "'")
            .toStdString());
    EXPECT_EQ(query->GetFields()->Fields(0).AsString(), "public");
    query->ExecSQL(("drop table if exists public." + made + ", public." + kept).toStdString());
}

// The server of the saved windows does not answer at the next start: the connect that reopens
// them, given a minute, is given up with the wait's Cancel at once; the main window comes, the
// user is told, and the desktop is left as it was.
TEST_F(DesktopOnDisplayTest, AReopeningWaitingForAServerThatDoesNotAnswerIsCancelled)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    const std::optional<TConnectParams> other =
        TestServers::NewFirebirdDatabase(OnThisPlatform("qdb_desk_start").toStdString());
    ASSERT_TRUE(other);
    TPausingProxy relay(pg.Server, pg.Port);
    TConnectParams throughRelay = pg;
    throughRelay.Server = "127.0.0.1";
    throughRelay.Port = relay.Port();
    TConfig::Instance()
        ->OpenSection("Environment\\Preferences")
        ->WriteInteger("ConnectTimeout", 60);
    ConnectOnOk(ctype::PostgreSQL, throughRelay);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    T_ChildSQL* window = OpenEditorFromToolBar();
    ASSERT_TRUE(window);
    ASSERT_NO_FATAL_FAILURE(Quit());
    const QByteArray saved = SettingsFile();
    ASSERT_FALSE(Section(saved, "Workspace").isEmpty());

    // The next start connects elsewhere; the saved window's server does not answer.
    ConnectOnOk(ctype::Firebird, *other);
    relay.Pause();
    QElapsedTimer started;
    started.start();
    {
        TStoppedWatch watch(started, [] {});
        ASSERT_NO_FATAL_FAILURE(StartShown());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return watch.AllBoxesGone() && !TStatementWait::Running(); }, 60000))
            << "boxes " << watch.Boxes;
        std::cout << "[ back     ] " << ::testing::PrintToString(watch.CancelToBackMs)
                  << " ms after Cancel\n";
        EXPECT_EQ(watch.Disconnects, 0) << "Cancel alone gave the window back";
        for (const qint64 back : watch.CancelToBackMs)
            EXPECT_LT(back, 30000) << "far below the connect's minute, so load cannot reach it";
    }
    relay.Resume();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Windows().isEmpty());
    EXPECT_EQ(boxes, std::vector<AnsiString>{"Error|The windows of the connection " + pg.User +
                                             "@127.0.0.1 (" + pg.Database +
                                             ") were not reopened: The connect to 127.0.0.1:" +
                                             std::to_string(relay.Port()) + " was cancelled."});
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_EQ(Section(SettingsFile(), "Workspace"), Section(saved, "Workspace"));
}

// A tables window in its normal state behind a maximised SQL editor, the editor active: every
// start brings each window back in its own place, to the pixel, the editor maximised in front
// (also after a start that reopened it maximised); restored by the user, the editor takes the
// place it had before it was maximised, the tables window keeping its own.
TEST_F(DesktopOnDisplayTest, ANormalWindowBehindAMaximisedOneComesBackInItsOwnPlace)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    const QSize mainSize(1024, 768);
    const QRect tablesPlace(12, 9, 517, 311);
    const QRect editorPlace(71, 53, 603, 389);
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown(mainSize));
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    tables->setGeometry(tablesPlace);
    T_ChildSQL* editor = OpenEditorFromToolBar();
    ASSERT_TRUE(editor);
    editor->setGeometry(editorPlace);
    editor->showMaximized();
    QTest::qWait(50);
    ASSERT_TRUE(editor->isMaximized() && !tables->isMaximized());
    ASSERT_NO_FATAL_FAILURE(Quit());

    for (int restart = 1; restart <= 2; ++restart) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        ASSERT_NO_FATAL_FAILURE(StartShown(mainSize));
        QTest::qWait(50);
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        ASSERT_EQ(Windows().size(), 2);
        tables = qobject_cast<T_ChildTables*>(Windows()[0]);
        editor = qobject_cast<T_ChildSQL*>(Windows()[1]);
        ASSERT_TRUE(tables && editor);
        EXPECT_FALSE(tables->isMaximized());
        EXPECT_EQ(tables->geometry(), tablesPlace);
        EXPECT_TRUE(editor->isMaximized());
        EXPECT_EQ(editor->geometry(), form->MDIArea()->viewport()->rect());
        EXPECT_EQ(form->MDIArea()->activeSubWindow(), editor);
        EXPECT_EQ(form->MDIArea()->subWindowList(QMdiArea::StackingOrder).last(), editor)
            << "the maximised window is in front";
        if (restart < 2) {
            ASSERT_NO_FATAL_FAILURE(Quit());
        }
    }
    editor->showNormal();
    QTest::qWait(50);
    EXPECT_EQ(editor->geometry(), editorPlace);
    EXPECT_EQ(tables->geometry(), tablesPlace);
}

TEST_F(DesktopOnDisplayTest, ASecondProgramThatQuitsFirstKeepsItsTabsOutOfTheFirstOnesWindows)
{
    ExpectEachProgramKeepsItsOwnTabs(true);
}

TEST_F(DesktopOnDisplayTest, ASecondProgramThatQuitsLastLeavesTheFirstOnesDesktop)
{
    ExpectEachProgramKeepsItsOwnTabs(false);
}
