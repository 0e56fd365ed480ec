// What the server says about a statement besides its rows follows the run's outcome in status
// panel 0, each thing said readable apart: on the panel's one line with a separator between
// them, and line under line, as the server's own client prints them, in the panel's tool tip and
// accessible description; the first hundred, then their count.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStringList>

#include "EditorWindowsFixture.h"
#include "childwin/TStatusBar.h"
#include "core/client/TServerNotes.h"
#include "core/ui/TElidedLabel.h"
#include "editor/T_ChildSQL.h"
#include "support/TServerClient.h"
#include "support/TestServers.h"

namespace
{

class NoticesApartOnDisplay : public EditorWindowsFixture
{
  protected:
    // What the server said, as its own client prints it: the first hundred, then their count.
    QStringList Said()
    {
        if (GetParam() == TTestServer::MariaDB)
            return {"A result of 1 row(s) was not shown.", "A result of 1 row(s) was not shown."};
        std::vector<std::vector<AnsiString>> said;
        const std::optional<TConnectParams> server = TestServers::PostgreSQL();
        EXPECT_TRUE(server);
        if (!server)
            return {};
        TServerClient::Run(TServerClient::TKind::Psql, *server, {Statement()}, nullptr, &said);
        QStringList lines;
        if (said.empty())
            return lines;
        for (std::size_t i = 0; i < said[0].size() && i < TServerNotes::MaxKept; ++i)
            lines << QString::fromStdString(said[0][i]);
        if (said[0].size() > TServerNotes::MaxKept)
            lines << QString("... and %1 more.").arg(said[0].size() - TServerNotes::MaxKept);
        return lines;
    }

    // A function that warns for each row: 150 warnings.
    AnsiString Statement() const
    {
        return GetParam() == TTestServer::PostgreSQL
                   ? "SELECT " + prefix + ".f_say(g) FROM generate_series(1, 150) g"
                   : "CALL p_three()";
    }
};

} // namespace

TEST_P(NoticesApartOnDisplay, EachThingSaidIsReadApart)
{
    if (GetParam() == TTestServer::MariaDB)
        Exec("CREATE PROCEDURE p_three() BEGIN SELECT 1; SELECT 2; SELECT 3; END");
    else
        Exec("CREATE FUNCTION " + prefix +
             ".f_say(i int) RETURNS int LANGUAGE plpgsql AS $$ BEGIN RAISE WARNING 'row %', i; "
             "RETURN i; END $$");
    const QStringList said = Said();
    ASSERT_GE(said.size(), 2);
    statusBarField->resize(1400, statusBarField->sizeHint().height());
    statusBarField->show();
    T_ChildSQL* window = ShownWindow();
    Run(*window, QString::fromStdString(Statement()));
    ASSERT_TRUE(errors.empty()) << errors[0];

    const QLabel* panel = statusBarField->Panel(0);
    const QStringList lines = panel->toolTip().split('\n');
    ASSERT_GE(lines.size(), said.size()) << statusBarField->PanelText(0);
    EXPECT_EQ(lines.mid(lines.size() - said.size()), said)
        << "the tool tip shows each thing said on a line of its own, after the outcome";
    EXPECT_EQ(panel->accessibleDescription(), panel->toolTip());
    const QString shown = panel->text();
    EXPECT_FALSE(shown.contains('\n'));
    EXPECT_TRUE(shown.contains(said[0] + TElidedLabel::LineSeparator + said[1]))
        << "shown on the one line apart: " << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, NoticesApartOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB),
                         ServerName);
