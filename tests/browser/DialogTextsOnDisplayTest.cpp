// A text the user types into a dialog or a grid cell (a column's comment, the default of a
// character column, a view's comment, a tablespace's folder) is what the server stores, under
// either string setting of the user's session (PostgreSQL's standard_conforming_strings,
// MariaDB's NO_BACKSLASH_ESCAPES), set in that session before the dialog opens: read by the
// server's own client on a session of its own, the catalog holds exactly the typed text. The
// statement the dialog's preview shows, run in the server's own client on a session with the
// same setting, stores the same text; and nothing else changes (the rows of t_child, what the
// grid's edit does not touch of its column).
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "TRunnerScope.h"
#include "TablesServerFixture.h"
#include "browser/TTablesActions.h"
#include "browser/T_ChildTables.h"
#include "browser/T_dlgAddColumn.h"
#include "browser/T_dlgSQLPreview.h"
#include "browser/T_dlgTablespace.h"
#include "browser/T_dlgView.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/grid/VirtualGrid.h"
#include "core/text/TextRoutines.h"
#include "support/ScreenClick.h"
#include "support/TServerClient.h"
#include "ui_T_ChildTables.h"
#include "ui_T_dlgAddColumn.h"
#include "ui_T_dlgTablespace.h"
#include "ui_T_dlgView.h"

namespace
{

struct TSetting {
    const char* Name;
    const char* Sql;
};

const TSetting PgSettings[] = {
    {"standard_conforming_strings on", "set standard_conforming_strings = on"},
    {"standard_conforming_strings off", "set standard_conforming_strings = off"},
};
const TSetting MySettings[] = {
    {"backslash escapes", "set sql_mode = 'STRICT_TRANS_TABLES'"},
    {"NO_BACKSLASH_ESCAPES", "set sql_mode = 'STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES'"},
};

// What users type: a Windows folder (its "\t" and "\n" escapes where a backslash escapes), a
// quote after a backslash, two backslashes and one at the end, the signs LIKE reads, text beyond
// ASCII, and a text that would end the literal early and run the rest where a backslash is read
// otherwise than the statement was written for.
const char* const Texts[] = {
    "C:\\temp\\new\\ it's 100% _done_",
    "a\\'b \\\\ c\\",
    "Gr\xc3\xbc\xc3\x9f"
    "e \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac \"na\xc3\xafve\" \\x41",
    "x\\'; drop table t_child; -- ",
};

// What was typed where, for the server's client to read back.
enum class TComposer { AddColumn, ColumnComment, ViewComment, Tablespace };

const char* ComposerName(TComposer composer)
{
    switch (composer) {
    case TComposer::AddColumn:
        return "Add column";
    case TComposer::ColumnComment:
        return "a comment typed in the columns grid";
    case TComposer::ViewComment:
        return "Create view";
    default:
        return "Create tablespace";
    }
}

class DialogTextsOnDisplayTest : public TablesServerFixture
{
  protected:
    void SetUp() override
    {
        TablesServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A column whose default holds a backslash and a quote, which a change of its comment
        // must keep.
        Exec(Pg() ? "alter table t_parent add note varchar(20) default E'd\\\\''x'"
                  : "alter table t_parent add note varchar(20) default 'd\\\\''x'");
        window.reset(OpenShownWindow(prompt));
        ASSERT_TRUE(Select(*window, "t_parent"));
        ASSERT_NO_FATAL_FAILURE(
            ScreenClick::ClickTab(window->ui->Indexes_Constraints, window->ui->TabColumns));
    }
    void TearDown() override
    {
        window.reset();
        for (const AnsiString& name : tablespaces)
            if (!Rows("select 1 from pg_tablespace where spcname = '" + name + "'").empty())
                Exec("drop tablespace " + name);
        TablesServerFixture::TearDown();
    }

    bool Pg() const { return GetParam() == TTestServer::PostgreSQL; }

    // Runs the statements in the server's own client on a session of its own, in the fixture's
    // schema; what the last one printed.
    std::vector<AnsiString> InClient(std::vector<AnsiString> statements)
    {
        statements.insert(statements.begin(),
                          Pg() ? "set search_path to " + prefix : "use " + prefix);
        AnsiString failures;
        const auto printed =
            TServerClient::Run(Pg() ? TServerClient::TKind::Psql : TServerClient::TKind::MariaDb,
                               ServerParams(), statements, &failures);
        EXPECT_EQ(failures.find("ERROR"), AnsiString::npos) << failures;
        return printed.empty() ? std::vector<AnsiString>{} : printed.back();
    }

    // The text stored by what the composer made under the name, read by the server's client.
    std::vector<AnsiString> Stored(TComposer composer, const AnsiString& name)
    {
        const AnsiString pgColumnComment =
            "select col_description('t_parent'::regclass, attnum) from pg_attribute where "
            "attrelid = 't_parent'::regclass and attname = '" +
            name + "'";
        const AnsiString myColumnComment =
            "select column_comment from information_schema.columns where table_schema = "
            "database() and table_name = 't_parent' and column_name = '" +
            name + "'";
        switch (composer) {
        case TComposer::AddColumn: {
            const auto comment = InClient({Pg() ? pgColumnComment : myColumnComment});
            // The rows there were take the column's default.
            auto values = InClient({"select distinct " + name + " from t_parent"});
            values.insert(values.end(), comment.begin(), comment.end());
            return values;
        }
        case TComposer::ColumnComment:
            return InClient({Pg() ? pgColumnComment : myColumnComment});
        case TComposer::ViewComment:
            return InClient({"select obj_description('" + name + "'::regclass, 'pg_class')"});
        default:
            return InClient({"select pg_tablespace_location(oid) from pg_tablespace where "
                             "spcname = '" +
                             name + "'"});
        }
    }

    // What the composer should store of the text.
    static std::vector<AnsiString> Expected(TComposer composer, const AnsiString& text)
    {
        if (composer == TComposer::AddColumn)
            return {text, text};
        return {text};
    }

    // Everything of the note column but its comment, and the rows of t_child.
    std::vector<AnsiString> Untouched()
    {
        auto shown = InClient(
            {Pg() ? AnsiString("select column_default || '|' || data_type || '|' || is_nullable "
                               "from information_schema.columns where table_schema = '") +
                        prefix + "' and table_name = 't_parent' and column_name = 'note'"
                  : "select concat(column_default, '|', column_type, '|', is_nullable, '|', "
                    "collation_name) from information_schema.columns where table_schema = "
                    "database() and table_name = 't_parent' and column_name = 'note'"});
        const auto children = InClient({"select id, pid, name from t_child order by id"});
        shown.insert(shown.end(), children.begin(), children.end());
        return shown;
    }

    // A folder for a tablespace beside the server's socket folder, owned by the server's
    // system user, named with the text.
    QString TablespaceFolder(const AnsiString& name)
    {
        const QString work = QFileInfo(qEnvironmentVariable("QDB_PG_SOCKET_DIR")).path();
        const QString folder = QDir(work).filePath(QString::fromStdString(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        if (const passwd* user = getpwnam("postgres")) {
            EXPECT_EQ(chown(folder.toLocal8Bit().constData(), user->pw_uid, user->pw_gid), 0);
        }
        return folder;
    }

    // Works the next dialog with fill, reads its preview (left with Cancel) and clicks its
    // Execute; open opens the dialog. The statement the preview showed.
    AnsiString PreviewedThenExecuted(const std::function<void(QDialog&)>& fill,
                                     const std::function<void()>& open)
    {
        AnsiString previewed;
        const TRunnerScope runner([&](QDialog& shown) {
            shown.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown));
            if (auto* preview = dynamic_cast<T_dlgSQLPreview*>(&shown)) {
                previewed = preview->EditorText();
                EXPECT_NO_FATAL_FAILURE(
                    ScreenClick::Click(shown.findChild<QPushButton*>("btnCancel")));
                return shown.result();
            }
            fill(shown);
            EXPECT_NO_FATAL_FAILURE(
                ScreenClick::Click(shown.findChild<QPushButton*>("btnPreview")));
            EXPECT_NO_FATAL_FAILURE(
                ScreenClick::Click(shown.findChild<QPushButton*>("btnExecute")));
            return shown.result();
        });
        open();
        return previewed;
    }

    // Keys typed into the widget: a character beyond ASCII as a key that brings it.
    static void Keys(QWidget* focused, const AnsiString& text)
    {
        const QString characters = QString::fromStdString(text);
        for (const QChar character : characters)
            if (character.unicode() < 128)
                QTest::keyClick(focused, character.toLatin1());
            else
                for (const auto action : {QTest::Press, QTest::Release})
                    QTest::sendKeyEvent(action, focused, Qt::Key_unknown, QString(character),
                                        Qt::NoModifier);
    }

    // Clicks the control and types the text over what it held.
    static void Type(QWidget* control, const AnsiString& text)
    {
        ASSERT_NO_FATAL_FAILURE(ScreenClick::TypeInto(control, ""));
        QWidget* focused = QApplication::focusWidget();
        if (!focused || (focused != control && !control->isAncestorOf(focused)))
            focused = control->focusWidget() ? control->focusWidget() : control;
        Keys(focused, text);
    }

    AnsiString AddColumn(const AnsiString& name, const AnsiString& text)
    {
        return PreviewedThenExecuted(
            [&](QDialog& shown) {
                auto& dialog = dynamic_cast<T_dlgAddColumn&>(shown);
                Type(dialog.ui->edtColumnName, name);
                Type(dialog.ui->cbDataType, "varchar");
                Type(dialog.ui->cbLength, "60");
                Type(dialog.ui->edtDefaultData, text);
                Type(dialog.ui->edtComment, text);
            },
            [&] {
                ScreenClick::ClickButtonOf(window->findChild<QWidget*>("ColumnsGridBar"),
                                           window->Actions->actAddColumn);
            });
    }

    AnsiString CreateView(const AnsiString& name, const AnsiString& text)
    {
        return PreviewedThenExecuted(
            [&](QDialog& shown) {
                auto& dialog = dynamic_cast<T_dlgView&>(shown);
                Type(dialog.ui->edtName, name);
                Type(dialog.ui->SynEdit, "select id from t_parent");
                Type(dialog.ui->edtComment, text);
            },
            [&] {
                auto* bar = window->findChild<QWidget*>("TBXToolbarTables");
                for (QAction* action : bar->actions())
                    if (action->menu() && action->text() == "Create") {
                        auto* button =
                            qobject_cast<QToolButton*>(ScreenClick::ButtonOf(bar, action));
                        ASSERT_TRUE(button);
                        const QPoint opens = button->popupMode() == QToolButton::MenuButtonPopup
                                                 ? QPoint(button->width() - 4, button->height() / 2)
                                                 : button->rect().center();
                        ScreenClick::ChooseFromMenu(button, opens, Qt::LeftButton, "Create &View");
                    }
            });
    }

    AnsiString CreateTablespace(const AnsiString& name, const QString& folder)
    {
        tablespaces.push_back(name);
        T_dlgTablespace dialog(nullptr, "", connection);
        return PreviewedThenExecuted(
            [&](QDialog&) {
                Type(dialog.ui->edtName, name);
                Type(dialog.ui->edtLocation, folder.toStdString());
            },
            [&] { TModalRunner::Exec(dialog); });
    }

    // Types the text into the comment cell of the note column and applies it.
    void CommentInGrid(const AnsiString& text)
    {
        TVirtualGrid* grid = window->ui->ColumnsGrid;
        int row = 0;
        while (row < grid->GetRowCount() && grid->GetCells(0, row) != "note")
            ++row;
        ASSERT_LT(row, grid->GetRowCount());
        const QModelIndex cell = grid->model()->index(row, 4);
        ASSERT_EQ(grid->model()->headerData(4, Qt::Horizontal).toString(), "Comment");
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickItem(grid, cell));
        ASSERT_EQ(grid->currentIndex().column(), 4);
        QTest::keyClick(grid, Qt::Key_F2);
        // The editor the key opened over the cell (the window need not be the active one).
        QLineEdit* editor = nullptr;
        for (QLineEdit* shown : grid->viewport()->findChildren<QLineEdit*>())
            if (shown->isVisible())
                editor = shown;
        ASSERT_TRUE(editor) << "no cell editor opened";
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        Keys(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate hands the text over once the key's event has been dealt with.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::ClickButtonOf(
            window->findChild<QWidget*>("ColumnsGridBar"), window->Actions->actApplyColumn));
    }

    std::unique_ptr<T_ChildTables> window;
    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
    std::vector<AnsiString> tablespaces;
};

} // namespace

TEST_P(DialogTextsOnDisplayTest, TheServerStoresTheTypedTextUnderEitherStringSetting)
{
    std::vector<TComposer> composers = {TComposer::AddColumn, TComposer::ColumnComment};
    if (Pg())
        composers.push_back(TComposer::ViewComment);
    const auto& settings = Pg() ? PgSettings : MySettings;
    const std::vector<AnsiString> untouched = Untouched();
    int made = 0;
    for (const TSetting& setting : settings)
        for (const char* text : Texts)
            for (const TComposer composer : composers) {
                const AnsiString name = "typed_" + std::to_string(++made);
                SCOPED_TRACE(std::string(setting.Name) + ", " + ComposerName(composer) + ": " +
                             text);
                Exec(setting.Sql);
                ASSERT_TRUE(Select(*window, "t_parent"));
                errors.clear();
                AnsiString previewed;
                switch (composer) {
                case TComposer::AddColumn:
                    previewed = AddColumn(name, text);
                    break;
                case TComposer::ColumnComment:
                    ASSERT_NO_FATAL_FAILURE(CommentInGrid(text));
                    break;
                default:
                    previewed = CreateView(name, text);
                    break;
                }
                EXPECT_TRUE(errors.empty()) << errors.front();
                const AnsiString stored = composer == TComposer::ColumnComment ? "note" : name;
                EXPECT_EQ(Stored(composer, stored), Expected(composer, text));
                EXPECT_EQ(Untouched(), untouched);
                if (previewed.empty())
                    continue;
                // The preview's statement pasted into the client, for an object of its own.
                const AnsiString twin = "client_" + std::to_string(made);
                InClient({setting.Sql, ReplaceAll(previewed, name, twin)});
                EXPECT_EQ(Stored(composer, twin), Expected(composer, text)) << previewed;
                EXPECT_EQ(Untouched(), untouched);
            }
}

// A tablespace's folder with a backslash in its name (a quote PostgreSQL refuses there).
TEST_P(DialogTextsOnDisplayTest, ATablespaceIsMadeInTheFolderTyped)
{
    if (!Pg())
        GTEST_SKIP() << "tablespaces are made on PostgreSQL";
    int made = 0;
    for (const TSetting& setting : PgSettings) {
        SCOPED_TRACE(setting.Name);
        Exec(setting.Sql);
        errors.clear();
        const AnsiString name = prefix + "_" + std::to_string(++made);
        const QString folder = TablespaceFolder(name + "\\new\\tbs");
        const AnsiString previewed = CreateTablespace(name, folder);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(Stored(TComposer::Tablespace, name),
                  std::vector<AnsiString>{folder.toStdString()});
        const AnsiString twin = name + "_client";
        const QString twinFolder = TablespaceFolder(twin + "\\new\\tbs");
        tablespaces.push_back(twin);
        InClient({setting.Sql, ReplaceAll(previewed, name, twin)});
        EXPECT_EQ(Stored(TComposer::Tablespace, twin),
                  std::vector<AnsiString>{twinFolder.toStdString()})
            << previewed;
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, DialogTextsOnDisplayTest,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB),
                         ServerName);
