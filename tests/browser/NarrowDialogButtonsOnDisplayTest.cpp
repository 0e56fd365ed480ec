// The rename and truncate dialogs on an Oracle connection, where Schedule shows, over the
// scripted driver: their Preview and Schedule buttons are narrow and show their pictures alone,
// so the small dialogs have all four buttons in sight; Preview still shows the statement. The
// other dialogs keep the captions beside the pictures.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QPushButton>
#include <QTest>

#include "OracleScriptedFixture.h"
#include "TRunnerScope.h"
#include "browser/T_dlgRename.h"
#include "browser/T_dlgSQLPreview.h"
#include "browser/T_dlgSequence.h"
#include "browser/T_dlgTruncation.h"
#include "support/FixedDialog.h"
#include "support/ScreenClick.h"

namespace
{

using NarrowDialogButtonsOnDisplayTest = OracleScriptedFixture;

QPushButton* Button(QDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(name);
}

TEST_F(NarrowDialogButtonsOnDisplayTest, RenameAndTruncateShowPreviewAndScheduleAsPictures)
{
    // The column rename takes the table name as a further argument.
    T_dlgTruncation truncation(nullptr, "EMP", connection);
    T_dlgRename table(nullptr, TRenameMode::Table, "EMP", "", connection);
    T_dlgRename column(nullptr, TRenameMode::Column, "ENAME", "EMP", connection);
    for (T_BaseDialogForm* dialog :
         {static_cast<T_BaseDialogForm*>(&truncation), static_cast<T_BaseDialogForm*>(&table),
          static_cast<T_BaseDialogForm*>(&column)}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        // Each dialog is shown, checked and hidden in turn so the next is measured on its own.
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        for (const char* name : {"btnPreview", "btnSchedule"}) {
            SCOPED_TRACE(name);
            QPushButton* button = Button(*dialog, name);
            ASSERT_TRUE(button && button->isVisible());
            // At this width the buttons hold only their pictures, so the text stays empty and the
            // icon set.
            EXPECT_EQ(button->width(), 25);
            EXPECT_TRUE(button->text().isEmpty()) << button->text().toStdString();
            EXPECT_FALSE(button->icon().isNull());
        }
        // With no caption, the tooltip and the Alt shortcut still name each button.
        EXPECT_EQ(Button(*dialog, "btnPreview")->toolTip(), "Preview");
        EXPECT_EQ(Button(*dialog, "btnSchedule")->toolTip(), "Schedule");
        EXPECT_EQ(Button(*dialog, "btnPreview")->shortcut(), QKeySequence("Alt+P"));
        EXPECT_EQ(Button(*dialog, "btnSchedule")->shortcut(), QKeySequence("Alt+S"));
        FixedDialog::ExpectShownWhole(dialog);
        dialog->hide();
    }

    AnsiString previewed;
    {
        // The runner reads the preview's text and rejects it, so the truncation is never run.
        TRunnerScope runner([&](QDialog& shown) {
            previewed = static_cast<T_dlgSQLPreview&>(shown).EditorText();
            return int(QDialog::Rejected);
        });
        truncation.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&truncation));
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Click(Button(truncation, "btnPreview")));
    }
    EXPECT_EQ(previewed, "TRUNCATE TABLE EMP REUSE  STORAGE");

    T_dlgSequence sequence(nullptr, connection);
    sequence.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sequence));
    // The sequence dialog keeps captions beside its pictures, unlike the narrow ones above.
    EXPECT_EQ(Button(sequence, "btnPreview")->text(), "&Preview");
    EXPECT_FALSE(Button(sequence, "btnPreview")->icon().isNull());
    EXPECT_EQ(Button(sequence, "btnSchedule")->text(), "&Schedule");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
