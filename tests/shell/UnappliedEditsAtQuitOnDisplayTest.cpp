// A quit with changes in a tables window's data grid not yet applied: the question comes while
// the main window is still on the screen, Cancel keeps the program and the changes, and Yes
// writes them before the program ends.

#include <QAbstractButton>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "core/client/TClientFactory.h"

namespace
{

class UnappliedEditsAtQuitOnDisplay : public ShownMainFormFixture
{
  protected:
    // Registers the tables window's factory after the base setup, so the toolbar's tables command
    // can open that window once the main window starts.
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
    }

    // When the next question box shows: notes its text and whether the main window was on the
    // screen with it, and clicks the button of that text.
    void AnswerNextBox(const QString& button)
    {
        // The question is modal and shows from inside form->close(), so only a timer can answer
        // it; if the box is not up yet, the check comes back every 20 ms until it is.
        QTimer::singleShot(20, form.get(), [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                AnswerNextBox(button);
                return;
            }
            asked.push_back(box->text());
            formShownWithBox.push_back(form->isVisible());
            // Button texts may carry a mnemonic, so "&Yes" is compared as "Yes".
            for (QAbstractButton* shown : box->buttons())
                if (shown->text().remove('&') == button) {
                    ScreenClick::Click(shown);
                    return;
                }
            ADD_FAILURE() << "no button " << button.toStdString();
            // Rejecting the box lets close() return, so a missing button fails the test instead of
            // hanging it.
            box->reject();
        });
    }

    // The rows of the table as another session reads them, cells joined by "|".
    static std::vector<AnsiString> Stored(const TConnectParams& server, const QString& table)
    {
        // A session of its own sees only what was written to the server, never the grid's
        // unapplied edits.
        const auto session = CreateClientConnection(TClientKind::PostgreSQL, server);
        const auto rows =
            session->Open(("select id, note, amount from " + table + " order by id").toStdString());
        std::vector<AnsiString> stored;
        std::vector<TCellRef> row;
        while (rows->Fetch(row)) {
            AnsiString line;
            for (std::size_t i = 0; i < row.size(); ++i)
                line += (i ? "|" : "") + AnsiString(row[i].Data, row[i].Size);
            stored.push_back(line);
        }
        return stored;
    }

    std::vector<QString> asked;
    std::vector<bool> formShownWithBox;
};

} // namespace

TEST_F(UnappliedEditsAtQuitOnDisplay, TheQuestionComesWithTheMainWindowAndCancelKeepsTheChanges)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    const QString schema = OnThisPlatform("qdb_quit_edits");
    const QString table = schema + ".orders";
    ASSERT_NO_FATAL_FAILURE(Prepare(
        ctype::PostgreSQL, pg,
        {("drop schema if exists " + schema + " cascade").toStdString(),
         ("create schema " + schema).toStdString(),
         ("create table " + table + " (id integer primary key, note text, amount numeric(9,2))")
             .toStdString(),
         ("insert into " + table +
          " values (1, 'first', 1.50), (2, NULL, -0.25), (3, 'é \"x\"', "
          "NULL)")
             .toStdString()}));
    // The rows as inserted above, in the form Stored gives them, with NULL note and amount left
    // empty.
    const std::vector<AnsiString> before = {"1|first|1.50", "2||-0.25", "3|é \"x\"|"};
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(form->TBXcbDatabases, schema));
    T_ChildTables* tables = ShownTables::OpenFromToolBar(*form);
    ASSERT_TRUE(tables);
    ASSERT_EQ(ShownTables::Listed(tables), QStringList{"orders"});
    QAbstractItemView* list = tables->ui->TablesList;
    ScreenClick::ClickItem(list, list->model()->index(0, 0));
    QTableView* grid = tables->ui->DBGrid;
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 3; }));
    // Row 1, column 1 is the note of id 2, which starts as NULL; the edit stays in the grid until
    // applied.
    const QModelIndex note = grid->model()->index(1, 1);
    ASSERT_TRUE(grid->model()->setData(note, "second", Qt::EditRole));

    AnswerNextBox("Cancel");
    // Cancel makes the close refuse, so close() returns false and the program stays.
    EXPECT_FALSE(form->close());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains("are not applied")) << asked[0].toStdString();
    EXPECT_TRUE(formShownWithBox[0]) << "the question came after the main window had gone";
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(tables->isVisible());
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "second");
    // Nothing was written: the server still holds the rows as inserted.
    EXPECT_EQ(Stored(pg, table), before);

    AnswerNextBox("Yes");
    EXPECT_TRUE(form->close());
    // A second question here, and no third, means Yes was asked for exactly once more.
    ASSERT_EQ(asked.size(), 2u) << "asked once more at most";
    EXPECT_TRUE(formShownWithBox[1]);
    // Only the edited note changes; the other rows and the NULLs come back as stored before.
    EXPECT_EQ(Stored(pg, table),
              (std::vector<AnsiString>{"1|first|1.50", "2|second|-0.25", "3|é \"x\"|"}));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // Drops the schema so later runs start from a fresh one.
    Prepare(ctype::PostgreSQL, pg, {("drop schema " + schema + " cascade").toStdString()});
}
