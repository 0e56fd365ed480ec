// A tab's file that another program changed since the tab read it is never written over
// unasked: a save, a run and the window's activation each notice it, and the user chooses to
// reload it, overwrite it or save the tab elsewhere.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include "SQLEditorWindowFixture.h"
#include "childwin/TDataSetTableModel.h"
#include "childwin/TDialogPrompt.h"
#include "support/TestServers.h"

namespace
{

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// What another program (an editor, a script) does to the file: the whole text written anew.
void WriteAsAnotherProgram(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What a log or a script does: a line added at the end, the file otherwise left as it is.
void AppendAsAnotherProgram(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

const std::vector<AnsiString> ChangedFileButtons{"Reload", "Overwrite", "Save As...", "Cancel"};
constexpr int Reload = 0, Overwrite = 1, SaveElsewhere = 2, Cancel = 3;

class ChangedOnDiskOnDisplay : public SQLEditorWindowFixture
{
  protected:
    // A window with the user's file "report.sql" open as its current tab.
    void OpenOnTheFile()
    {
        path = QString::fromStdString(TPreferences::Instance()->UserFolder) + "files/report.sql";
        QDir().mkpath(QFileInfo(path).path());
        WriteAsAnotherProgram(path, "select 1\n");
        OpenWindow();
        prompt->Files = {path.toStdString()};
        window->actFileOpen->trigger();
        ASSERT_EQ(window->TabFile(window->CurrentTab()).Path, path.toStdString());
    }

    AnsiString Question() const
    {
        return "The file \"" + path.toStdString() +
               "\" has been changed by another program since it was read.\n\nReload it (the text "
               "in the tab gives way to the file's), overwrite it with the text in the tab, or "
               "save the text in the tab elsewhere?";
    }

    void TypeAtTheEnd(const QString& text)
    {
        QTest::keyClick(window->Editor, Qt::Key_End, Qt::ControlModifier);
        Type(text);
    }

    // The user goes to another window, and comes back to this one.
    void LeaveAndComeBack()
    {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
        QTest::qWait(50); // the window looks at its files once its activation is over
        QApplication::processEvents();
    }

    QString path;
};

} // namespace

TEST_F(ChangedOnDiskOnDisplay, ASaveAsksAndEachAnswerDoesWhatItSays)
{
    OpenOnTheFile();
    TypeAtTheEnd("-- mine");
    AppendAsAnotherProgram(path, "-- theirs\n");
    PressShortcut(Qt::Key_S); // answered Cancel
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, Question());
    EXPECT_EQ(prompt->Asked[0].Actions, ChangedFileButtons);
    EXPECT_EQ(ReadBytes(path), "select 1\n-- theirs\n") << "nothing written over it";
    EXPECT_TRUE(window->Editor->isModified());

    prompt->Actions = {Overwrite};
    PressShortcut(Qt::Key_S);
    ASSERT_EQ(prompt->Asked.size(), 2u) << "asked again at the next save";
    EXPECT_EQ(ReadBytes(path), "select 1\n-- mine");
    PressShortcut(Qt::Key_S);
    LeaveAndComeBack();
    EXPECT_EQ(prompt->Asked.size(), 2u) << "the program's own save is no change";

    WriteAsAnotherProgram(path, "select 2\n");
    TypeAtTheEnd(" and more");
    prompt->Actions = {Reload};
    PressShortcut(Qt::Key_S);
    ASSERT_EQ(prompt->Asked.size(), 3u);
    EXPECT_EQ(window->Editor->text(), "select 2\n");
    EXPECT_FALSE(window->Editor->isModified());
    EXPECT_EQ(ReadBytes(path), "select 2\n");

    WriteAsAnotherProgram(path, "select 3\n");
    TypeAtTheEnd("-- kept elsewhere");
    const QString elsewhere = folder.path() + "/mine.sql";
    prompt->Actions = {SaveElsewhere};
    prompt->Files = {elsewhere.toStdString()};
    PressShortcut(Qt::Key_S);
    ASSERT_EQ(prompt->Asked.size(), 4u);
    EXPECT_EQ(ReadBytes(elsewhere), "select 2\n-- kept elsewhere");
    EXPECT_EQ(ReadBytes(path), "select 3\n");
    EXPECT_EQ(window->TabFile(window->CurrentTab()).Path, elsewhere.toStdString());
    EXPECT_EQ(window->TabSet->tabText(window->CurrentTab()), "mine");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A run saves the tab first: it asks as a save does, and the statement still runs.
TEST_F(ChangedOnDiskOnDisplay, ARunAsksBeforeItSavesTheTabOnPostgreSQL)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    ConnectPostgreSQL(pg);
    OpenOnTheFile();
    TypeAtTheEnd("-- mine");
    WriteAsAnotherProgram(path, "select 'theirs'\n");
    PressExecute(); // answered Cancel
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, Question());
    EXPECT_EQ(ReadBytes(path), "select 'theirs'\n");
    EXPECT_EQ(window->GridModel->rowCount(), 1) << "the statement ran all the same";
    EXPECT_TRUE(errors.empty()) << errors.front();
    prompt->Actions = {Overwrite};
    PressExecute();
    EXPECT_EQ(ReadBytes(path), "select 1\n-- mine");
}

// Coming back to the window tells of a change at once, once: a tab the user keeps is asked
// about again only when it is saved.
TEST_F(ChangedOnDiskOnDisplay, ComingBackToTheWindowTellsOfAChangeOnce)
{
    OpenOnTheFile();
    LeaveAndComeBack();
    EXPECT_TRUE(prompt->Asked.empty()) << "nothing changed";
    WriteAsAnotherProgram(path, "select 'theirs'\n");
    LeaveAndComeBack();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text, Question());
    EXPECT_EQ(window->Editor->text(), "select 1\n") << "answered Cancel: the tab is as it was";
    LeaveAndComeBack();
    EXPECT_EQ(prompt->Asked.size(), 1u) << "told once";

    WriteAsAnotherProgram(path, "select 'theirs again'\n");
    prompt->Actions = {Reload};
    LeaveAndComeBack();
    ASSERT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(window->Editor->text(), "select 'theirs again'\n");
    TypeAtTheEnd("-- mine");
    PressShortcut(Qt::Key_S);
    EXPECT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(ReadBytes(path), "select 'theirs again'\n-- mine");
}

// With the dialogs themselves: the question's buttons as the user sees and clicks them; Enter
// takes Cancel, so that a reflex drops neither the tab's text nor the file's.
TEST_F(ChangedOnDiskOnDisplay, TheQuestionShowsItsFourButtons)
{
    OpenOnTheFile();
    TDialogPrompt dialogs(window);
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.ChooseAction(Question(), "Confirmation", ChangedFileButtons), Cancel);

    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            if (button->isVisible())
                shown << button->text();
        EXPECT_EQ(box->windowTitle(), "Confirmation");
        QAbstractButton* overwrite = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "Overwrite")
                overwrite = button;
        ASSERT_NE(overwrite, nullptr);
        QTest::mouseClick(overwrite, Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.ChooseAction(Question(), "Confirmation", ChangedFileButtons), Overwrite);
    shown.sort();
    EXPECT_EQ(shown, QStringList({"Cancel", "Overwrite", "Reload", "Save As..."}));
}
