/*
 * Drives the GUID generator dialog: it must open showing a GUID in braced upper-case registry
 * form, replace it with a new one on each Enter and each Generate click, and when run through
 * ShowGuidDialog block until Close is clicked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include "shell/T_dlgGuid.h"
#include "support/UserInput.h"

namespace
{
bool IsRegistryGuid(const QString& text)
{
    // Hex groups of 8-4-4-4-12 digits in braces; lower-case digits do not match.
    static const QRegularExpression form(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    return form.match(text).hasMatch();
}
} // namespace

TEST(GuidDialog, OpensWithAGuidAndEnterMakesANewOneEachTime)
{
    T_dlgGuid dialog;
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("edtGuid");
    EXPECT_EQ(dialog.windowTitle(), "GUID generator");
    EXPECT_EQ(dialog.findChild<QPushButton*>("btnGenerate")->text(), "&Generate");
    EXPECT_EQ(dialog.findChild<QPushButton*>("btnClose")->text(), "&Close");
    EXPECT_TRUE(IsRegistryGuid(edit->text())) << edit->text().toStdString();

    QSet<QString> seen{edit->text()};
    for (int press = 0; press < 3; ++press) {
        UserInput::KeyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(IsRegistryGuid(edit->text())) << edit->text().toStdString();
        seen.insert(edit->text());
    }
    // The set starts with the first GUID, so three distinct new ones make 4; any repeat would
    // leave fewer.
    EXPECT_EQ(seen.size(), 4);
    // Enter generates a new GUID without closing the dialog.
    EXPECT_TRUE(dialog.isVisible());

    UserInput::MouseClick(dialog.findChild<QPushButton*>("btnGenerate"));
    EXPECT_FALSE(seen.contains(edit->text()));
}

TEST(GuidDialog, ShowGuidDialogRunsUntilClose)
{
    QString shownGuid;
    // ShowGuidDialog blocks in its modal loop, so this queued step runs inside that loop, reads
    // the GUID and clicks Close, which lets the call return.
    QTimer::singleShot(0, [&shownGuid] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        shownGuid = dialog->findChild<QLineEdit*>("edtGuid")->text();
        UserInput::MouseClick(dialog->findChild<QPushButton*>("btnClose"));
    });
    ShowGuidDialog(nullptr);
    EXPECT_TRUE(IsRegistryGuid(shownGuid)) << shownGuid.toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
