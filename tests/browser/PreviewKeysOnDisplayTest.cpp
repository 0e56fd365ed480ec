// The keys of the statement preview as a user types them into its editor: Esc closes it as it
// closes every dialog, an access key of its own presses its button, and an Alt key it has no
// button for types nothing into the statement.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "OracleScriptedFixture.h"
#include "browser/T_dlgSQLPreview.h"
#include "childwin/TSynEdit.h"
#include "ui_T_dlgSQLPreview.h"

namespace
{

using PreviewKeysOnDisplayTest = OracleScriptedFixture;

constexpr const char* Statement = "CREATE TABLE \"Löhne 2024\" (id NUMBER)";

struct TKeys {
    const char* Name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys;
    bool Closes;
    // The editor's text afterwards.
    QString Text;
};

} // namespace

TEST_F(PreviewKeysOnDisplayTest, EscClosesAndAnAltKeyWithoutAButtonTypesNothing)
{
    const TKeys cases[] = {
        {"Esc", {{Qt::Key_Escape, Qt::NoModifier}}, true, Statement},
        {"Alt+C, the access key of Close", {{Qt::Key_C, Qt::AltModifier}}, true, Statement},
        {"Alt+H then A",
         {{Qt::Key_H, Qt::AltModifier}, {Qt::Key_A, Qt::NoModifier}},
         false,
         QString("a") + Statement},
        {"Ctrl+A then Esc",
         {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Escape, Qt::NoModifier}},
         true,
         Statement},
    };
    for (const TKeys& keys : cases) {
        SCOPED_TRACE(keys.Name);
        T_dlgSQLPreview preview(nullptr, Statement, connection);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
        TSynEdit* editor = preview.ui->SynEdit;
        editor->setFocus();
        editor->setCursorPosition(0, 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
        for (const auto& [key, modifiers] : keys.Keys)
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // A button's access key presses it as a click does, a moment later.
        EXPECT_EQ(QTest::qWaitFor([&] { return !preview.isVisible(); }, keys.Closes ? 5000 : 300),
                  keys.Closes);
        EXPECT_EQ(editor->text(), keys.Text);
        EXPECT_TRUE(Sent("CREATE TABLE").empty()) << "the statement ran";
        preview.hide();
    }
}
