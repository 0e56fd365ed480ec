// A script run from the SQL editor waits for the server in one "Running..." box that counts
// its statements ("Statement n of N"); Cancel stops the statement running and the ones after
// it, and nothing of the script is kept, as the message says. Run again once nothing holds it
// up, it runs whole.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "TablesServerFixture.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatementRules.h"
#include "childwin/TSynEdit.h"
#include "core/access/IBaseConnection.h"
#include "core/access/TCustomConnection.h"
#include "core/access/TManagedConnection.h"
#include "core/client/TClientConnection.h"
#include "editor/T_ChildSQL.h"
#include "support/TWaitWatch.h"

namespace
{

class ScriptWaitOnDisplay : public TablesServerFixture
{
  protected:
    void TearDown() override
    {
        if (window) {
            window->close();
            QApplication::processEvents();
        }
        if (Other().Client().InTransaction())
            Other().Client().Commit();
        TablesServerFixture::TearDown();
    }

    void Run(const QString& script)
    {
        window->Editor->setText(script);
        window->Editor->selectAll();
        QTest::keyClick(window->Editor, Qt::Key_E, Qt::ControlModifier);
    }

    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
    T_ChildSQL* window = nullptr;
};

// Four rows and, fourth of five, an update of the row another session holds (the fixture's
// rows are 1 and 2).
const QString Script = "INSERT INTO t_parent (id, code) VALUES (3, 30);\n"
                       "INSERT INTO t_parent (id, code) VALUES (4, 40);\n"
                       "INSERT INTO t_parent (id, code) VALUES (5, 50);\n"
                       "UPDATE t_parent SET code = 11 WHERE id = 1;\n"
                       "INSERT INTO t_parent (id, code) VALUES (6, 60);\n";

} // namespace

TEST_P(ScriptWaitOnDisplay, TheBoxCountsTheStatementsAndCancelStopsTheScriptKeepingNoneOfIt)
{
    Other().Client().StartTransaction();
    Other().Client().Execute("UPDATE t_parent SET code = code WHERE id = 1");
    window = T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBarField, prompt);
    window->resize(800, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    window->Editor->setFocus();

    // What the box says while the user looks at it.
    QString progress;
    const auto readProgress = [&](QWidget& box) {
        const auto* line = box.findChild<QLabel*>("lblProgress");
        progress = line ? line->text() : "(no progress line)";
    };
    QTimer reader;
    reader.setInterval(20);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (QWidget* box = ShownRunningBox())
            readProgress(*box);
    });
    reader.start();
    prompt->Answers = {true};
    TWaitWatch watch(TStopBy::CancelButton);
    // Read as the user sees it before pressing Cancel, also when the load leaves the reader
    // no turn between the box showing and the click.
    watch.OnBox = readProgress;
    Run(Script);
    watch.End();
    reader.stop();

    ExpectCancelled(watch);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].ends_with(TStatementRules::ScriptRolledBackNote)) << errors[0];
    EXPECT_EQ(progress, "Statement 4 of 5");
    EXPECT_FALSE(connection->GetConnection()->InTransaction());
    EXPECT_EQ(RowsElsewhere("SELECT id FROM t_parent ORDER BY id"),
              (std::vector<AnsiString>{"1", "2"}))
        << "the rows the script inserted before it was stopped are gone";

    Other().Client().Commit();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window, 30000)) << "the box hands the keys back";
    errors.clear();
    prompt->Asked.clear();
    prompt->Answers = {true, true};
    Run(Script);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    ASSERT_EQ(prompt->Asked.size(), 2u) << "the count of statements, then the rows changed";
    EXPECT_EQ(RowsElsewhere("SELECT id, code FROM t_parent ORDER BY id"),
              (std::vector<AnsiString>{"1|11", "2|20", "3|30", "4|40", "5|50", "6|60"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, ScriptWaitOnDisplay,
                         ::testing::Values(TTestServer::PostgreSQL, TTestServer::MariaDB,
                                           TTestServer::Firebird),
                         ServerName);
