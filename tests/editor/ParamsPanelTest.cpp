/*
 * Tests T_ParamsPanel, which shows one row per parameter name that the PostgreSQL script parser
 * finds in a statement. On Bind, the panel writes the grid's types and values into a TParams, and
 * it throws when a value does not fit its type. The names come from TStatementScript exactly as
 * the editor reads them. A hidden panel counts as showing no names.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "childwin/TStatementScript.h"
#include "core/Exception.h"
#include "core/data/TParams.h"
#include "editor/T_ParamsPanel.h"

namespace
{

// The parameters of the statement as a PostgreSQL editor reads its text.
std::vector<AnsiString> ParameterNames(const AnsiString& sql)
{
    // Whole() covers the entire text, so the names are those of every statement in it.
    return TStatementScript(sql, TSQLSyntax::PostgreSQL, stype::PostgreSQL)
        .Whole()
        .ParameterNames();
}

std::vector<AnsiString> NamesShown(T_ParamsPanel& panel, const AnsiString& sql)
{
    // A new TParams on each call keeps parameters bound for an earlier statement out of the next
    // one.
    TParams params;
    panel.Bind(ParameterNames(sql), params);
    return panel.isHidden() ? std::vector<AnsiString>{} : panel.Names();
}

} // namespace

TEST(ParamsPanelTest, OneRowPerNameTheEditorsParserFinds)
{
    QWidget parent;
    // One panel serves every case, so each Bind must replace the rows left by the case before.
    T_ParamsPanel panel(&parent);
    using Names = std::vector<AnsiString>;
    struct Case {
        const char* sql;
        Names names;
    };
    // A repeated :id shows once. Names inside quotes, double quotes, comments, a dollar-quoted
    // body or a procedure body are not parameters, and neither is a :: cast.
    const Case cases[] = {
        {"select a from t where id = :id and code = :id", {"id"}},
        {"select ':x', \":y\", a::text, b from t -- :c\n where /* :d */ e = :e", {"e"}},
        {"do $$ begin x := :inner; end $$; select :outer", {"outer"}},
        {"select 1", {}},
        {"create procedure p as begin select :a; end", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NamesShown(panel, c.sql), c.names) << c.sql;
}

TEST(ParamsPanelTest, TypingAValueMakesANewParameterATextAndBadValuesAreRefused)
{
    QWidget parent;
    T_ParamsPanel panel(&parent);
    // The parent is shown so that focus and key clicks reach the grid.
    parent.show();
    TParams params;
    panel.Bind(ParameterNames("select :n, :s"), params);
    ASSERT_EQ(params.Count(), 2);
    // A newly found parameter starts NULL.
    EXPECT_TRUE(params[0].IsNull());
    auto* grid = panel.findChild<QTableWidget*>("gridParams");
    grid->setFocus();
    // Row 1 is :s. Column 2 holds the value and column 1 holds the type name.
    grid->setCurrentCell(1, 2);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr) << "Escape starts no editing";
    // The typed "a" opens a line editor and stays in it, so "bc" completes "abc".
    QTest::keyClick(grid, Qt::Key_A, Qt::NoModifier);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "a typed character starts editing the value";
    QTest::keyClicks(editor, "bc");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid takes the typed value a moment later
    EXPECT_EQ(panel.Cell(1, 2), "abc");
    // A value typed for a parameter that has no type yet makes it a String.
    EXPECT_EQ(panel.Cell(1, 1), "String");
    panel.SetCell(0, 1, "Float");
    panel.SetCell(0, 2, "1,2,3");
    // "1,2,3" is no Float, so Bind throws.
    EXPECT_THROW(panel.Bind(ParameterNames("select :n, :s"), params), Exception);
    panel.SetCell(0, 2, "2.5");
    // After the value is corrected, the same Bind succeeds and :s keeps its typed text.
    panel.Bind(ParameterNames("select :n, :s"), params);
    EXPECT_EQ(params.ParamByName("n").AsFloat(), 2.5);
    EXPECT_EQ(params.ParamByName("s").AsString(), "abc");
}
