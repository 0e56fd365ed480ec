// The structure export window and its data export on the real servers, driven as a user
// would: the schema with awkwardly named tables and hostile values is rebuilt from what the
// window generated and the file the dialog wrote, and a failed export leaves no file behind.
#include <gtest/gtest.h>
#include <optional>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TablesServerFixture.h"
#include "browser/T_ChildExport.h"
#include "browser/T_dlgExportDML.h"
#include "childwin/TSynEdit.h"
#include "core/access/TCustomConnection.h"
#include "core/client/TClientConnection.h"
#include "core/ui/TStatementWait.h"
#include "support/TWaitWatch.h"
#include "support/UserInput.h"
#include "ui_T_ChildExport.h"
#include "ui_T_dlgExportDML.h"

namespace
{

const AnsiString Parent = "Mixed \"q\" it's";
const AnsiString Child = "a.b n\xC3\xA4ive";

const std::optional<AnsiString> Values[] = {
    "it's",   "back\\slash",   "\\'",   "line1\nline2",  "", std::nullopt, "na\xC3\xAFve",
    "x);\ny", "'||chr(58)||'", "--;/*", "\xE2\x82\xAC 5"};

std::vector<AnsiString> Split(const AnsiString& text, const AnsiString& separator)
{
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != AnsiString::npos;
         start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The statements of a generated script: each ends its line with ";".
std::vector<AnsiString> Statements(AnsiString script)
{
    while (!script.empty() && (script.back() == '\n' || script.back() == ';'))
        script.pop_back();
    std::vector<AnsiString> statements;
    for (AnsiString part : Split(script, ";\n"))
        if (part.find_first_not_of('\n') != AnsiString::npos)
            statements.push_back(part.substr(part.find_first_not_of('\n')));
    return statements;
}

// The INSERT statements of an export file (its lines end in CR LF), split where the next one
// begins.
std::vector<AnsiString> Inserts(const AnsiString& file)
{
    std::vector<AnsiString> statements;
    for (const AnsiString& part : Split(file, ";\r\ninsert into "))
        statements.push_back((statements.empty() ? "" : "insert into ") + part);
    AnsiString& last = statements.back();
    last = last.substr(0, last.rfind(';'));
    return statements;
}

// A click on a check box's indicator, where a user ticks it.
void Tick(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

AnsiString FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}

class StructureExportOnDisplayTest : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        window.reset();
        TablesServerFixture::TearDown();
    }

    T_ChildExport* OpenExport()
    {
        window.reset(T_ChildWin::Create<T_ChildExport>(nullptr, &statusBarField));
        window->resize(900, 600);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window.get();
    }

    // Two more tables with awkward names, a reference between them, an index, and one row
    // per hostile value, written by another session with the values bound.
    void CreateAwkwardTables()
    {
        Exec("CREATE TABLE " + Quoted(Parent) + " (" + Quoted("Id") + " INTEGER NOT NULL, " +
             Quoted("we'ird \"c\"") + " VARCHAR(40), " + Quoted("bl ank") +
             " INTEGER, CONSTRAINT " + Quoted("pk " + Parent) + " PRIMARY KEY (" + Quoted("Id") +
             "))");
        Exec("CREATE TABLE " + Quoted(Child) + " (id INTEGER NOT NULL, " + Quoted("p.Id") +
             " INTEGER, txt VARCHAR(60), CONSTRAINT " + Quoted("fk \"x\"") + " FOREIGN KEY (" +
             Quoted("p.Id") + ") REFERENCES " + Quoted(Parent) + " (" + Quoted("Id") + "))");
        Exec("CREATE INDEX " + Quoted("ix 'a'") + " ON " + Quoted(Child) + " (txt)");
        TClientConnection& other = Other().Client();
        if (Server() == stype::Firebird)
            other.StartTransaction();
        const auto p = [&](int index) { return other.Placeholder(index); };
        for (int i = 0; i < int(std::size(Values)); ++i) {
            const TValue text =
                Values[i] ? TValue::Of(ftString, *Values[i]) : TValue::Null(ftString);
            const TValue id = TValue::Of(ftInteger, std::to_string(i + 1));
            other.Execute("INSERT INTO " + Quoted(Parent) + " VALUES (" + p(1) + ", " + p(2) +
                              ", " + p(3) + ")",
                          {id, text, i % 2 ? TValue::Null(ftInteger) : id});
            other.Execute("INSERT INTO " + Quoted(Child) + " VALUES (" + p(1) + ", " + p(2) + ", " +
                              p(3) + ")",
                          {id, id, text});
        }
        if (Server() == stype::Firebird)
            other.Commit();
    }

    std::vector<std::vector<AnsiString>> AllRows()
    {
        std::vector<std::vector<AnsiString>> rows;
        for (const AnsiString& table : {N("t_parent"), N("t_child"), Parent, Child})
            rows.push_back(Rows("SELECT * FROM " + Quoted(table) + " ORDER BY 1, 2"));
        return rows;
    }

    // Drives the next modal data export dialog: ticks every table, types the file, exports,
    // and closes it; returns what it showed after the export.
    void ExportAllData(const QString& path, QString& shown)
    {
        // The dialog lists the tables in a wait of its own before it shows.
        auto* poll = new QTimer(window.get());
        poll->start(10);
        QObject::connect(poll, &QTimer::timeout, [poll, path, &shown] {
            auto* dialog = qobject_cast<T_dlgExportDML*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->deleteLater();
            poll->stop();
            shown = dialog->windowTitle() + "|" + QString::number(dialog->ui->TablesList->count());
            Tick(dialog->ui->cbAll);
            QTest::keyClicks(dialog->ui->edtFilename, path);
            UserInput::MouseClick(dialog->ui->OKBtn);
            shown += "|" + dialog->ui->lblResult->text();
            UserInput::MouseClick(dialog->ui->CloseBtn);
        });
        UserInput::MouseClick(window->ui->btnExportData);
    }

    std::unique_ptr<T_ChildExport> window;
};

} // namespace

// The whole way round: the boxes the server allows, All and Generate following the ticks,
// the generated text replacing the user's as one undo step, the data written by the dialog;
// then every object dropped and built again from the script and the file holds the same
// rows and generates the very same script.
TEST_P(StructureExportOnDisplayTest, GeneratedScriptAndDataRebuildTheSchema)
{
    CreateAwkwardTables();
    const auto before = AllRows();
    ASSERT_EQ(before[2].size(), std::size(Values));
    T_ChildExport* export_ = OpenExport();
    EXPECT_TRUE(export_->windowTitle().startsWith("Export database structure"))
        << export_->windowTitle().toStdString();
    const bool sequences = Server() != stype::MySQL;
    const struct {
        TStructureKind Kind;
        bool Enabled;
    } boxes[] = {{TStructureKind::Tables, true},         {TStructureKind::Indexes, true},
                 {TStructureKind::Constraints, true},    {TStructureKind::Views, false},
                 {TStructureKind::Sequences, sequences}, {TStructureKind::Objects, false},
                 {TStructureKind::Roles, false},         {TStructureKind::Clusters, false}};
    for (const auto& box : boxes)
        EXPECT_EQ(export_->Box(box.Kind)->isEnabled(), box.Enabled) << int(box.Kind);
    EXPECT_FALSE(export_->ui->btnGenerate->isEnabled());

    QTest::keyClicks(export_->SynEdit, "my notes");
    Tick(export_->ui->cbAll);
    EXPECT_TRUE(export_->Box(TStructureKind::Constraints)->isChecked());
    EXPECT_EQ(export_->Box(TStructureKind::Sequences)->isChecked(), sequences);
    EXPECT_FALSE(export_->Box(TStructureKind::Views)->isChecked());
    Tick(export_->Box(TStructureKind::Indexes));
    EXPECT_FALSE(export_->ui->cbAll->isChecked());
    EXPECT_TRUE(export_->ui->btnGenerate->isEnabled());
    Tick(export_->Box(TStructureKind::Indexes));
    EXPECT_TRUE(export_->ui->cbAll->isChecked());

    UserInput::MouseClick(export_->ui->btnGenerate);
    const AnsiString script = export_->SynEdit->text().toStdString();
    for (const AnsiString& name : {Quoted(Parent), Quoted(Child), Quoted("we'ird \"c\""),
                                   Quoted("p.Id"), Quoted("fk \"x\""), Quoted("ix 'a'")})
        EXPECT_NE(script.find(name), AnsiString::npos) << name << "\n" << script;
    EXPECT_EQ(script.find("s_child") != AnsiString::npos ||
                  script.find("S_CHILD") != AnsiString::npos,
              sequences)
        << script;
    export_->actUndo->trigger();
    EXPECT_EQ(export_->SynEdit->text(), "my notes");
    export_->actRedo->trigger();
    EXPECT_EQ(export_->SynEdit->text().toStdString(), script);

    QTemporaryDir dir;
    const QString path = dir.filePath("data.sql");
    QString shown;
    ExportAllData(path, shown);
    EXPECT_EQ(shown, QString("Export data to DML statements|4|%1 row(s) of 4 table(s) written.")
                         .arg(2 + 3 + 2 * std::size(Values)));

    Exec("DROP VIEW v_child");
    if (sequences)
        Exec("DROP SEQUENCE s_child");
    for (const AnsiString& table : {Child, N("t_child"), Parent, N("t_parent")})
        Exec("DROP TABLE " + Quoted(table));
    const std::vector<AnsiString> statements = Statements(script);
    for (const AnsiString& statement : statements)
        if (statement.starts_with("create table "))
            Exec(statement);
    for (const AnsiString& statement : Inserts(FileText(path)))
        Exec(statement);
    for (const AnsiString& statement : statements)
        if (!statement.starts_with("create table "))
            Exec(statement);
    EXPECT_EQ(AllRows(), before);
    UserInput::MouseClick(export_->ui->btnGenerate);
    EXPECT_EQ(export_->SynEdit->text().toStdString(), script);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// A table gone before its rows are read, or a folder that is not there: the error is shown,
// the dialog says nothing was written, and an older file of the name stays as it was with
// nothing beside it.
TEST_P(StructureExportOnDisplayTest, AFailedDataExportLeavesNoFileBehind)
{
    QTemporaryDir dir;
    const QString older = dir.filePath("older.sql");
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    const struct {
        const char* Name;
        QString Path;
        const char* Error;
    } cases[] = {{"table gone", older, "t_child"},
                 {"no folder", dir.filePath("none/new.sql"), "No such file or directory"}};
    Exec("DROP VIEW v_child");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        errors.clear();
        T_dlgExportDML dialog(nullptr, connection);
        dialog.show();
        Tick(dialog.ui->cbAll);
        ASSERT_GT(dialog.ui->TablesList->count(), 0);
        EXPECT_EQ(int(dialog.TickedTables().size()), dialog.ui->TablesList->count());
        EXPECT_FALSE(dialog.ui->OKBtn->isEnabled()) << "no file named yet";
        QTest::keyClicks(dialog.ui->edtFilename, c.Path);
        if (QString(c.Name) == "table gone")
            ExecElsewhere("DROP TABLE t_child");
        UserInput::MouseClick(dialog.ui->OKBtn);
        EXPECT_EQ(dialog.ui->lblResult->text(), "Nothing was written.");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(QString::fromStdString(errors[0]).indexOf(c.Error, 0, Qt::CaseInsensitive), -1)
            << errors[0];
        EXPECT_EQ(FileText(older), "older");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"older.sql"});
    }
}

// Cancel in the running box while the export waits on a table another session holds, the
// tables before it written: the server stops, the dialog says nothing was written, and the
// older file of that name stays as it was with nothing beside it.
TEST_P(StructureExportOnDisplayTest, CancelHalfWayKeepsTheOlderFile)
{
    if (Server() == stype::Firebird)
        GTEST_SKIP() << "Firebird's readers never wait on a lock";
    Exec("DROP VIEW v_child");
    Exec("CREATE TABLE t_big (id INTEGER, name VARCHAR(1000))");
    FillNumbered("t_big", 3000, 1000);
    TClientConnection& other = Other().Client();
    if (Server() == stype::PostgreSQL) {
        other.StartTransaction();
        other.Execute("LOCK TABLE t_parent IN ACCESS EXCLUSIVE MODE");
    } else {
        other.Execute("LOCK TABLES t_parent WRITE");
    }
    QTemporaryDir dir;
    const QString older = dir.filePath("older.sql");
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    T_dlgExportDML dialog(nullptr, connection);
    dialog.show();
    Tick(dialog.ui->cbAll);
    ASSERT_EQ(dialog.TickedTables(), (std::vector<AnsiString>{"t_big", "t_child", "t_parent"}));
    QTest::keyClicks(dialog.ui->edtFilename, older);
    TWaitWatch watch(TStopBy::CancelButton);
    // The user cancels once the export waits on the locked table, past the tables before it
    // (a slow build may still be writing those when the box comes up).
    const AnsiString waiting =
        Server() == stype::PostgreSQL
            ? "SELECT COUNT(*) FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_class c ON c.oid = "
              "l.relation JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace WHERE NOT "
              "l.granted AND c.relname = 't_parent' AND n.nspname = '" +
                  prefix + "'"
            : "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = '" + prefix +
                  "' AND STATE LIKE 'Waiting for table%'";
    watch.OnBox = [&](QWidget&) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return RowsElsewhere(waiting).at(0) != "0"; }, 60000))
            << "the export never waited on the locked table";
    };
    UserInput::MouseClick(dialog.ui->OKBtn);
    watch.End();
    other.Execute(Server() == stype::PostgreSQL ? "ROLLBACK" : "UNLOCK TABLES");
    ExpectCancelled(watch);
    EXPECT_EQ(dialog.ui->lblResult->text(), "Nothing was written.");
    EXPECT_EQ(FileText(older), "older");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"older.sql"});
    // The session goes on: the same export runs to its end once nothing holds it up.
    errors.clear();
    UserInput::MouseClick(dialog.ui->OKBtn);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    EXPECT_EQ(dialog.ui->lblResult->text(), "3005 row(s) of 3 table(s) written.");
}

// The window's sessions ended by the server: Generate reports it in the error box and leaves
// the user's text, the data export reports it and writes nothing, and the next Generate
// connects again. PostgreSQL replaces the window's session, ended while it stood idle outside
// a transaction, before its next call, so there the work may simply go on (when it runs on
// that session rather than on one its results are read on); either way nothing half-made is
// left.
TEST_P(StructureExportOnDisplayTest, ALostSessionIsReported)
{
    const bool mayBeReplaced = GetParam() == TTestServer::PostgreSQL;
    T_ChildExport* export_ = OpenExport();
    QTest::keyClicks(export_->SynEdit, "my notes");
    Tick(export_->Box(TStructureKind::Tables));
    KillSession(SessionId());
    UserInput::MouseClick(export_->ui->btnGenerate);
    ASSERT_LE(errors.size(), 1u) << ::testing::PrintToString(errors);
    bool reported = errors.size() == 1;
    EXPECT_TRUE(reported || mayBeReplaced);
    EXPECT_EQ(export_->SynEdit->text() == "my notes", reported)
        << export_->SynEdit->text().toStdString();

    errors.clear();
    KillSession(SessionId());
    QString shown;
    QTemporaryDir dir;
    ExportAllData(dir.filePath("data.sql"), shown);
    ASSERT_LE(errors.size(), 1u) << ::testing::PrintToString(errors);
    reported = errors.size() == 1;
    EXPECT_TRUE(reported || mayBeReplaced);
    EXPECT_EQ(QDir(dir.path()).isEmpty(), reported);

    errors.clear();
    UserInput::MouseClick(export_->ui->btnGenerate);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Servers, StructureExportOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
