/*
 * Tests the dialog that links a day-number edit to date and time pickers. Numbers count days from
 * 30 December 1899, with the fraction as the time of day. Typing moves the pickers but never
 * rewrites the edit, and text that does not read as a number leaves them alone. Moving a picker
 * writes the number back with eight decimals, or none on a whole day. One test opens the dialog
 * through ShowDateTimeDialog under a German locale and inspects it from a zero-delay timer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include "childwin/T_DateTimeDialog.h"
#include "support/UserInput.h"

namespace
{
// Shows the dialog and finds its three controls by object name, so each test starts from a visible
// dialog.
struct DateTimeDialogTest : ::testing::Test {
    DateTimeDialogTest()
    {
        dialog.show();
        edit = dialog.findChild<QLineEdit*>("edtDateTime");
        date = dialog.findChild<QDateEdit*>("dtpDate");
        time = dialog.findChild<QTimeEdit*>("dtpTime");
    }
    void Type(const QString& text)
    {
        // Selecting first makes the typed keys replace the whole text instead of inserting at the
        // cursor.
        edit->selectAll();
        UserInput::KeyClicks(edit, text);
    }
    // Replaces the whole text at once, as pasting does.
    void Paste(const QString& text)
    {
        edit->selectAll();
        edit->insert(text);
    }

    T_DateTimeDialog dialog;
    QLineEdit* edit = nullptr;
    QDateEdit* date = nullptr;
    QTimeEdit* time = nullptr;
};
} // namespace

TEST(DateTimeDialog, OpensWithTheValueOnACommaLocaleToo)
{
    const QLocale previous;
    // German writes decimals with a comma; the edit must still show "37547.5" with a dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Shown {
        QString Title, Edit, Selected, Close;
        QDate Date;
        QTime Time;
        bool EditFocused = false;
    } shown;
    // ShowDateTimeDialog blocks in its modal loop, so the checks run from this timer, which fires
    // inside that loop. After recording what it sees, the timer presses Return to end the loop.
    QTimer::singleShot(0, [&shown] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>("edtDateTime");
        shown = {dialog->windowTitle(),
                 edit->text(),
                 edit->selectedText(),
                 dialog->findChild<QPushButton*>("btnClose")->text(),
                 dialog->findChild<QDateEdit*>("dtpDate")->date(),
                 dialog->findChild<QTimeEdit*>("dtpTime")->time(),
                 dialog->focusWidget() == edit};
        UserInput::KeyClick(edit, Qt::Key_Return); // the default button closes
    });
    ShowDateTimeDialog(nullptr, 37547.5);
    // Restored only after the modal call returns, so later tests run under the earlier locale.
    QLocale::setDefault(previous);

    EXPECT_EQ(shown.Title, "DateTime");
    EXPECT_EQ(shown.Close, "&Close");
    EXPECT_EQ(shown.Edit, "37547.5");
    EXPECT_EQ(shown.Selected, "37547.5");
    EXPECT_TRUE(shown.EditFocused);
    // 37547 days after 30 December 1899 is 18 October 2002, and .5 is noon.
    EXPECT_EQ(shown.Date, QDate(2002, 10, 18));
    EXPECT_EQ(shown.Time, QTime(12, 0));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DateTimeDialogTest, TypedNumbersSetThePickers)
{
    // For example, "-1.25" is one day before the start, 29 December 1899, and its .25 is 06:00
    // counted forward from that day's midnight.
    const struct {
        const char* Typed;
        QDate Date;
        QTime Time;
    } cases[] = {
        {"40000", QDate(2009, 7, 6), QTime(0, 0)},   {"40000.25", QDate(2009, 7, 6), QTime(6, 0)},
        {"0", QDate(1899, 12, 30), QTime(0, 0)},     {"2.5", QDate(1900, 1, 1), QTime(12, 0)},
        {"-1.25", QDate(1899, 12, 29), QTime(6, 0)}, {"45000.75", QDate(2023, 3, 15), QTime(18, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Type(c.Typed);
        EXPECT_EQ(edit->text(), c.Typed); // typing never rewrites the edit
        EXPECT_EQ(date->date(), c.Date);
        EXPECT_EQ(time->time(), c.Time);
    }
}

TEST_F(DateTimeDialogTest, WhatIsNotANumberLeavesThePickersAsTheyWere)
{
    Type("40000.25");
    // All are refused: a comma decimal, empty text, a leading dot, a day count too large for a
    // date, and an exponent.
    for (const char* pasted : {"abc", "37547,5", "", ".5", "99999999", "1e4"}) {
        SCOPED_TRACE(pasted);
        Paste(pasted);
        EXPECT_EQ(edit->text(), pasted);
        EXPECT_EQ(date->date(), QDate(2009, 7, 6));
        EXPECT_EQ(time->time(), QTime(6, 0));
    }
    // Whole days that read well set the date even when the rest does not.
    Paste("40001.x");
    // The whole days 40001 give 7 July 2009, and the time stays 06:00.
    EXPECT_EQ(date->date(), QDate(2009, 7, 7));
    EXPECT_EQ(time->time(), QTime(6, 0));
}

TEST_F(DateTimeDialogTest, PickersWriteTheNumber)
{
    Type("40000");
    time->setTime(QTime(6, 0));
    // 06:00 is 0.25 of a day, written with eight decimals.
    EXPECT_EQ(edit->text(), "40000.25000000");
    EXPECT_EQ(date->date(), QDate(2009, 7, 6));

    date->setDate(QDate(2009, 7, 7));
    EXPECT_EQ(edit->text(), "40001.25000000");

    time->setTime(QTime(0, 0));
    // Midnight gives a whole number with no decimals.
    EXPECT_EQ(edit->text(), "40001");

    // Before 30 December 1899 the time still counts forward from that day's midnight.
    date->setDate(QDate(1899, 12, 29));
    time->setTime(QTime(12, 0));
    EXPECT_EQ(edit->text(), "-1.50000000");
    // The number written by the pickers does not move them back.
    EXPECT_EQ(date->date(), QDate(1899, 12, 29));
    EXPECT_EQ(time->time(), QTime(12, 0));
}
