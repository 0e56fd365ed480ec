// The line where a failing statement of several lines goes wrong, marked in the editor as the
// user sees it: the caret on it and the line painted white on purple, on the real servers.
#include <functional>
#include <string>

#include <QImage>

#include "SQLEditorWindowFixture.h"
#include "core/access/TCustomConnection.h"
#include "core/client/TClientConnection.h"
#include "support/TestServers.h"

namespace
{

struct TErrorServer {
    const char* Name;
    TClientKind Kind;
    ConnectionType Connection;
    ServerType Server;
};

void PrintTo(const TErrorServer& server, std::ostream* out)
{
    *out << server.Name;
}

const TErrorServer Servers[] = {
    {"PostgreSQL", TClientKind::PostgreSQL, ctype::PostgreSQL, stype::PostgreSQL},
    {"MariaDB", TClientKind::MySQL, ctype::MySQL, stype::MySQL},
    {"Firebird", TClientKind::Firebird, ctype::Firebird, stype::Firebird},
};

class ErrorLineOnDisplay : public SQLEditorWindowFixture,
                           public ::testing::WithParamInterface<TErrorServer>
{
  protected:
    std::optional<TConnectParams> Params() const
    {
        switch (GetParam().Kind) {
        case TClientKind::PostgreSQL:
            return TestServers::PostgreSQL();
        case TClientKind::MySQL:
            return TestServers::MariaDB();
        default:
            return TestServers::NewFirebirdDatabase("error_line_" + Tag());
        }
    }

    // The test's own among those that run at once on one server: its platform and its name
    // (Firebird takes names of 31 characters).
    static AnsiString Tag()
    {
        const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return QGuiApplication::platformName().left(3).toStdString() + "_" +
               std::to_string(std::hash<std::string>{}(test) % 100000);
    }

    // The table the statements read, made on a session of its own; the window then connects.
    AnsiString Connect(const TConnectParams& params)
    {
        const AnsiString table = "t_error_line_" + Tag();
        TCustomConnection maker(GetParam().Kind, params);
        maker.Open();
        TClientConnection& client = maker.Client();
        for (const AnsiString& sql :
             {"drop table " + table, "create table " + table + " (id integer, name varchar(20))"}) {
            try {
                client.Execute(sql);
                if (client.InTransaction())
                    client.Commit();
            } catch (const std::exception&) {
                if (client.InTransaction())
                    client.Rollback();
            }
        }
        RegisterConnection(GetParam().Kind, params,
                           {GetParam().Connection, GetParam().Server, params.Server, params.User,
                            params.Database});
        return table;
    }

    // Whether the editor shows the line (from 1) white on purple: its background right of
    // the text, and its text, read back from the painted editor.
    bool PaintedAsError(int line) const
    {
        TSynEdit* editor = window->Editor;
        const long start = editor->positionFromLineIndex(line - 1, 0);
        const int y = int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, start)) +
                      int(editor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, long(line - 1))) / 2;
        const QImage shown = editor->viewport()->grab().toImage();
        const QColor purple(0x80, 0x00, 0x80);
        if (shown.pixelColor(shown.width() - 20, y) != purple)
            return false;
        for (int x = 0; x < shown.width() - 20; ++x)
            if (shown.pixelColor(x, y).lightness() > 200)
                return true;
        return false;
    }

    // Runs the text with the caret on the given line (from 1), or all of it selected, and the
    // questions answered OK.
    void Run(const QString& text, int caretLine, bool selectAll = false)
    {
        PutText(text, caretLine);
        if (selectAll)
            window->Editor->selectAll();
        errors.clear();
        prompt->Answers = {true, true};
        PressExecute();
        window->Editor->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->ErrorLinePainted(); }));
    }
};

} // namespace

TEST_P(ErrorLineOnDisplay, TheLineOfTheErrorIsMarkedWhereTheServerSaysItIs)
{
    QDB_NEED(params, Params());
    const QString table = QString::fromStdString(Connect(params));
    OpenWindow();
    // One statement of three lines from editor line 3, wrong on its third line.
    Run("select 1 from " + table + ";\n\nselect id,\n  name\n  from " + table + " x y z\n", 4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(window->ErrorLine(), 5) << errors[0];
    int line = 0;
    int index = 0;
    window->Editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line + 1, 5) << "the caret is on the line";
    EXPECT_TRUE(PaintedAsError(5));
    EXPECT_FALSE(PaintedAsError(4));

    QTest::keyClick(window->Editor, Qt::Key_Right);
    EXPECT_EQ(window->ErrorLine(), 0) << "the next editor command takes it away";
    EXPECT_FALSE(PaintedAsError(5));

    // The second statement of a script run at once, wrong on its own third line.
    Run("insert into " + table + " values (1, 'one');\nselect id,\n  name\n  from " + table +
            " x y z;\n",
        1, true);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(window->ErrorLine(), 4) << errors[0];
    EXPECT_TRUE(PaintedAsError(4));
}

// The editor counts a lone CR, CR LF and LF as one line end each, inside literals too; each
// server places its error its own way (PostgreSQL by character, MariaDB by the LFs outside
// literals and quoted names and the text near the error), and the caret still lands on the line
// the editor shows the error on.
TEST_P(ErrorLineOnDisplay, TheLineCountsLoneCRsAndLinesInsideLiterals)
{
    QDB_NEED(params, Params());
    const QString table = QString::fromStdString(Connect(params));
    OpenWindow();
    const struct {
        QString text;
        int line;
        bool selectAll;
    } cases[] = {
        {"select 'a\n\nb' as s, id,\n  name\n  from " + table + " x y z\n", 5, true},
        {"select 'a\nb' as s, id,\n  name\n  from " + table + " x y z\n", 4, false},
        {"select id,\r  name\r  from " + table + " x y z\r", 3, true},
        {"select 'a\r\rb' as s,\r  id\r  from " + table + " x y z", 5, true},
        {"select 'a\r\nb' as s, -- c\r  id\r\n  from " + table + " x y z", 4, true},
        {"select \"n\r\nm\" as s, id\n  from " + table + " x y z", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Run(c.text, 1, c.selectAll);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(window->ErrorLine(), c.line) << errors[0];
        int line = 0;
        int index = 0;
        window->Editor->getCursorPosition(&line, &index);
        EXPECT_EQ(line + 1, c.line) << "the caret is on the line";
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, ErrorLineOnDisplay, ::testing::ValuesIn(Servers),
                         [](const auto& info) { return std::string(info.param.Name); });
