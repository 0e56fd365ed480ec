// Rows the server sends are shown as its own client shows them: Firebird's EXECUTE BLOCK with
// output parameters (no program unit's source to execute blind), a MariaDB procedure's rows
// sent before it fails (beside the error), as typed and formatted (Alt+F), under each setting of
// how the session reads string literals (MariaDB's NO_BACKSLASH_ESCAPES; Firebird has one).
#include "SQLEditorWindowFixture.h"
#include "TEditorServer.h"
#include "childwin/TDataSetTableModel.h"
#include "core/access/TCustomConnection.h"
#include "core/text/TextRoutines.h"
#include "support/RegisterConnection.h"
#include "support/TServerClient.h"
#include "support/TestServers.h"

namespace
{

class RowsTheServerSendsTest : public SQLEditorWindowFixture,
                               public ::testing::WithParamInterface<TEditorServer>
{
  protected:
    // Any server type other than Firebird takes the MariaDB path of the test, so the "my" instance
    // below runs the procedure cases.
    bool Fb() const { return GetParam().Type == stype::Firebird; }

    void SetUp() override
    {
        SQLEditorWindowFixture::SetUp();
        // Firebird gets a database of its own named rows_sent_qe, while the other type uses the
        // shared MariaDB server. Either way the result is kept in server for the editor's session
        // and for the admin connection.
        QDB_NEED(params,
                 Fb() ? TestServers::NewFirebirdDatabase("rows_sent_qe") : TestServers::MariaDB());
        server = params;
    }

    void OpenOnNewSession()
    {
        // The window is closed and the manager released so that the next window starts a new
        // session. Otherwise a NO_BACKSLASH_ESCAPES appended to @@sql_mode in one loop pass would
        // still hold in the next.
        CloseWindow();
        TDatabaseManager::ReleaseInstance();
        RegisterConnection(
            GetParam().Kind, server,
            {GetParam().Connection, GetParam().Type, server.Server, server.User, server.Database});
        OpenWindow();
    }

    // The statement run as the user runs it, every question answered Yes: the grid's rows, "|"
    // between the values.
    std::vector<AnsiString> Run(const AnsiString& statement)
    {
        // Up to four questions the editor asks during the run get Yes, so no prompt stops the
        // statement.
        prompt->Answers.assign(4, true);
        window->Editor->setText(QString::fromStdString(statement));
        // Execute runs the selection, so the whole text is selected first.
        PressSelectAll();
        PressExecute();
        return GridRows();
    }

    // The text in the editor formatted, as Alt+F formats the selection.
    AnsiString Formatted(const AnsiString& statement)
    {
        window->Editor->setText(QString::fromStdString(statement));
        PressSelectAll();
        QTest::keyClick(window->Editor, Qt::Key_F, Qt::AltModifier);
        return window->Editor->text().toStdString();
    }

    std::vector<AnsiString> GridRows()
    {
        TDataSetTableModel& grid = *window->GridModel;
        // The model fetches rows in batches. Without draining it, rowCount would count only the
        // first batch.
        while (grid.canFetchMore({}))
            grid.fetchMore({});
        std::vector<AnsiString> rows;
        for (int row = 0; row < grid.rowCount(); ++row) {
            AnsiString line;
            // The values of a row are joined by "|". For example, a row holding 1 and it's becomes
            // "1|it's", the form LastPrinted gives the client's lines.
            for (int column = 0; column < grid.columnCount(); ++column)
                line += (column > 0 ? "|" : "") +
                        grid.index(row, column).data().toString().toStdString();
            rows.push_back(line);
        }
        return rows;
    }

    TConnectParams server;
};

// The client's lines of the statement printed last, values parted by "|".
std::vector<AnsiString> LastPrinted(const std::vector<std::vector<AnsiString>>& printed)
{
    std::vector<AnsiString> rows;
    // Only the last statement's output counts, so the sql_mode setting put before the call adds
    // nothing to the compared rows.
    for (const AnsiString& line : printed.back())
        rows.push_back(ReplaceAll(line, "\t", "|"));
    return rows;
}

} // namespace

TEST_P(RowsTheServerSendsTest, TheRowsAreShownAsTheClientShowsThemAsTypedAndFormatted)
{
    if (Fb()) {
        // Firebird reads no backslash escapes, so the second row's value is C:\dir with one
        // backslash, and 'it''s' is it's.
        const AnsiString block = "execute block returns (n int, s varchar(20)) as begin n = 1; "
                                 "s = 'it''s'; suspend; n = 2; s = 'C:\\dir'; suspend; end";
        // The client on a database of its own: the test's engine holds the editor's file.
        TConnectParams own = *TestServers::NewFirebirdDatabase("rows_sent_qc");
        AnsiString failures;
        const std::vector<AnsiString> client =
            LastPrinted(TServerClient::Run(TServerClient::TKind::IsqlFb, own, {block}, &failures));
        // The client's rows are checked before the editor opens, so a wrong expectation stops the
        // test here rather than failing every later comparison.
        ASSERT_EQ(client, (std::vector<AnsiString>{"1|it's", "2|C:\\dir"})) << failures;
        OpenOnNewSession();
        EXPECT_EQ(Run(block), client);
        EXPECT_TRUE(errors.empty()) << errors[0];
        EXPECT_TRUE(prompt->Asked.empty()) << "nothing to ask of a block that changes nothing";
        EXPECT_FALSE(window->actRefreshData->isEnabled()) << "a block may change anything";
        const AnsiString formatted = Formatted(block);
        EXPECT_NE(formatted, block);
        EXPECT_EQ(Run(formatted), client) << formatted;
        EXPECT_TRUE(errors.empty()) << errors[0];
        return;
    }
    TCustomConnection admin(GetParam().Kind, server);
    admin.Open();
    // Both procedures have the same body, the first called from the editor and the second from the
    // client, so neither run sees the other's calls.
    for (const AnsiString side : {"_qe", "_qc"}) {
        // Dropping with if exists lets a run start over after an earlier one stopped before the
        // drops at the end.
        admin.Client().Execute("drop procedure if exists m9" + side);
        admin.Client().Execute("create procedure m9" + side +
                               "(in t varchar(40)) begin select t as a union all select "
                               "concat(t, '!'); signal sqlstate '45000' set message_text = "
                               "'refused after the rows'; end");
    }
    // The SQL text holds two backslashes. With escapes read, t is it's C:\dir and the rows are
    // "it's C:\dir" and "it's C:\dir!". Under NO_BACKSLASH_ESCAPES both backslashes stay, and the
    // client's rows under the same mode are the expected ones.
    const AnsiString call = "call m9{s}('it''s C:\\\\dir')";
    for (const AnsiString mode : {"", "NO_BACKSLASH_ESCAPES"}) {
        SCOPED_TRACE(mode.empty() ? "backslash escapes" : mode);
        // This setting is run only when mode is not empty, so the bare trailing comma of the empty
        // mode never reaches the server.
        const AnsiString setting = "set sql_mode = concat(@@sql_mode, '," + mode + "')";
        std::vector<AnsiString> statements = {ReplaceAll(call, "{s}", "_qc")};
        if (!mode.empty())
            statements.insert(statements.begin(), setting);
        AnsiString failures;
        const std::vector<AnsiString> client = LastPrinted(
            TServerClient::Run(TServerClient::TKind::MariaDb, server, statements, &failures));
        // There is one row for each side of the union all, and the signal raised after them must
        // appear among the client's failures.
        ASSERT_EQ(client.size(), 2u) << failures;
        ASSERT_NE(failures.find("refused after the rows"), AnsiString::npos) << failures;
        OpenOnNewSession();
        if (!mode.empty())
            Run(setting);
        const AnsiString typed = ReplaceAll(call, "{s}", "_qe");
        // Formatted(typed) is built once, before either run, and each Run replaces the editor's
        // text.
        for (const AnsiString& statement : {typed, Formatted(typed)}) {
            SCOPED_TRACE(statement);
            // The errors are cleared so that the one expected error counts only this statement's
            // signal.
            errors.clear();
            EXPECT_EQ(Run(statement), client);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find("refused after the rows"), AnsiString::npos) << errors[0];
            EXPECT_FALSE(window->actRefreshData->isEnabled());
        }
    }
    for (const AnsiString side : {"_qe", "_qc"})
        admin.Client().Execute("drop procedure m9" + side);
}

// The Name field becomes the test's suffix through the lambda.
INSTANTIATE_TEST_SUITE_P(
    Servers, RowsTheServerSendsTest,
    ::testing::Values(TEditorServer{"my", TClientKind::MySQL, ctype::MySQL, stype::MySQL},
                      TEditorServer{"fb", TClientKind::Firebird, ctype::Firebird, stype::Firebird}),
    [](const auto& info) { return std::string(info.param.Name); });
