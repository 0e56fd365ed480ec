/*
 * Tests the T_ChangeName prompt as a caller uses it. Prompt builds the dialog over its own
 * AnsiString, shows it and keeps the name edit; each test then types and clicks through UserInput
 * and reads the dialog's result and the variable. OK or Enter writes the typed text back, while a
 * cleared edit or Cancel leaves the variable unchanged, and password mode shows one star per
 * character.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "childwin/T_ChangeName.h"
#include "support/UserInput.h"

namespace
{
// A prompt on screen the way a caller opens it, with the caller's variable beside it.
struct Prompt {
    // value is declared before dialog, so it is already initialised when the dialog is built from
    // it.
    explicit Prompt(AnsiString initial, bool password = false)
        : value(std::move(initial)), dialog(nullptr, value, "Password", "Enter password", password)
    {
        dialog.show();
        // Found by object name, so renaming the edit in the form breaks every test here.
        edit = dialog.findChild<QLineEdit*>("edtName");
    }
    void Click(const char* button)
    {
        UserInput::MouseClick(dialog.findChild<QPushButton*>(button));
    }

    AnsiString value;
    T_ChangeName dialog;
    QLineEdit* edit = nullptr;
};
} // namespace

TEST(ChangeName, ShowsTheCallersCaptionLabelAndText)
{
    Prompt prompt("old.sql");
    EXPECT_EQ(prompt.dialog.windowTitle(), "Password");
    EXPECT_EQ(prompt.dialog.findChild<QLabel*>("lblName")->text(), "Enter password");
    EXPECT_EQ(prompt.edit->text(), "old.sql");
    EXPECT_EQ(prompt.dialog.findChild<QPushButton*>("btnOK")->text(), "&OK");
    EXPECT_EQ(prompt.dialog.findChild<QPushButton*>("btnCancel")->text(), "&Cancel");
}

TEST(ChangeName, OkWritesTheTypedTextAndEnterIsOk)
{
    Prompt typedThenClicked("old.sql");
    typedThenClicked.edit->selectAll();
    UserInput::KeyClicks(typedThenClicked.edit, "new.sql");
    typedThenClicked.Click("btnOK");
    EXPECT_EQ(typedThenClicked.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(typedThenClicked.value, "new.sql");

    Prompt typedThenEnter("");
    UserInput::KeyClicks(typedThenEnter.edit, "PROC_NEW");
    UserInput::KeyClick(typedThenEnter.edit, Qt::Key_Return);
    EXPECT_EQ(typedThenEnter.dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(typedThenEnter.dialog.isVisible());
    EXPECT_EQ(typedThenEnter.value, "PROC_NEW");
}

TEST(ChangeName, ClearedTextOrCancelLeavesTheVariableAlone)
{
    Prompt cleared("old.sql");
    cleared.edit->selectAll();
    UserInput::KeyClick(cleared.edit, Qt::Key_Delete);
    cleared.Click("btnOK");
    // Clearing the edit still accepts the dialog, yet the variable keeps its old text.
    EXPECT_EQ(cleared.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(cleared.value, "old.sql");

    Prompt cancelled("old.sql");
    UserInput::KeyClicks(cancelled.edit, "-changed");
    cancelled.Click("btnCancel");
    EXPECT_EQ(cancelled.dialog.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.value, "old.sql");
}

TEST(ChangeName, APasswordShowsAStarPerCharacterAndReturnsTheTypedText)
{
    Prompt prompt("", true);
    UserInput::KeyClicks(prompt.edit, "s3cr3t!");
    // Seven typed characters show as seven stars, while value receives the real text.
    EXPECT_EQ(prompt.edit->displayText(), "*******");
    prompt.Click("btnOK");
    EXPECT_EQ(prompt.value, "s3cr3t!");

    Prompt plain("visible");
    EXPECT_EQ(plain.edit->displayText(), "visible");
}
