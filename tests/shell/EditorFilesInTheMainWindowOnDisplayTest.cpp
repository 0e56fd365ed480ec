// The editor's files where the main window meets them, with the program's own dialogs answered
// as the user answers them: a quit with a text that cannot be saved, and a window of the main
// window made active again after another program changed its file.
#include <csignal>
#include <functional>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QToolBar>

#include "MainFormFixture.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "editor/T_ChildSQL.h"
#include "shell/TQuitSignals.h"
#include "support/ScreenClick.h"
#include "support/TSmallDisk.h"

namespace
{

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class EditorFilesInTheMainWindowOnDisplay : public MainFormFixture
{
  protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
    }

    void StartShown()
    {
        Start();
        form->resize(1000, 700);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    T_ChildSQL* OpenEditor()
    {
        auto* editor = qobject_cast<T_ChildSQL*>(form->CreateChildSQL());
        EXPECT_TRUE(editor);
        QApplication::processEvents();
        return editor;
    }

    // Does what answer says with the next dialog of its kind, once it shows.
    template <class Dialog> void WhenNextShows(std::function<void(Dialog*)> answer)
    {
        QTimer::singleShot(20, form.get(), [this, answer] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
                answer(dialog);
            else
                WhenNextShows<Dialog>(answer);
        });
    }

    // When the next question box shows: notes its text and clicks the button named so.
    void AnswerNextBox(const QString& button)
    {
        WhenNextShows<QMessageBox>([this, button](QMessageBox* box) {
            asked.push_back(box->text());
            for (QAbstractButton* shown : box->buttons())
                if (shown->text() == button) {
                    ScreenClick::Click(shown);
                    return;
                }
            ADD_FAILURE() << "no button " << button.toStdString();
            box->reject();
        });
    }

    // When the next file box shows: the whole path is written into its name field, as the user
    // types it, and the box's Save accepts it. (Choosing the file through the box's own
    // selection leaves the name field as it was once the field has the keyboard.)
    void ChooseInNextFileBox(const QString& path)
    {
        WhenNextShows<QFileDialog>([path](QFileDialog* files) {
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(name);
            name->setText(path);
            static_cast<QDialog*>(files)->accept();
        });
    }

    std::vector<QString> asked;
};

// One way the user (or the session) ends the program.
struct TQuit {
    const char* Name;
    void (*Ask)(TMainForm& form);
};

void PrintTo(const TQuit& quit, std::ostream* out)
{
    *out << quit.Name;
}

void CloseByTheWindowSystem(TMainForm& form)
{
    // What Alt+F4 (or the title bar's close button) has the window system send.
    QCloseEvent close;
    QApplication::sendEvent(form.windowHandle(), &close);
}

void ChooseExitInTheFileMenu(TMainForm& form)
{
    QMenuBar* bar = form.menuBar();
    QAction* file = form.findChild<QMenu*>("mnuStandard")->menuAction();
    ScreenClick::ChooseFromMenu(bar, bar->actionGeometry(file).center(), Qt::LeftButton, "Exit");
}

void SendAQuitSignal(TMainForm&)
{
    std::raise(SIGTERM);
}

const TQuit Quits[] = {{"WindowSystemClose", CloseByTheWindowSystem},
                       {"FileExit", ChooseExitInTheFileMenu},
                       {"QuitSignal", SendAQuitSignal}};

class QuitWithATextThatCannotBeSavedOnDisplay : public EditorFilesInTheMainWindowOnDisplay,
                                                public ::testing::WithParamInterface<TQuit>
{
  protected:
    void SetUp() override
    {
        EditorFilesInTheMainWindowOnDisplay::SetUp();
        TChildFactories::RegisterWindow<T_ChildSQL>(ChildKind::SQL,
                                                    std::shared_ptr<IUserPrompt>(prompt));
    }

    std::shared_ptr<TScriptedPrompt> prompt = std::make_shared<TScriptedPrompt>();
};

} // namespace

// A quit with a text its disk cannot take: the user keeps the program and the text, then saves
// the text elsewhere and the quit goes on.
TEST_F(EditorFilesInTheMainWindowOnDisplay, AQuitWithATextThatCannotBeSavedAsksFirst)
{
    TSmallDisk disk(256);
    QDB_NEED_SMALL_DISK(disk);
    TPreferences::Instance()->UserFolder = disk.Path().toStdString() + "/";
    StartShown();
    T_ChildSQL* editor = OpenEditor();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->Editor, "select 'not to be lost'");
    disk.Fill();

    AnswerNextBox("Cancel");
    form->close();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].startsWith("Cannot save \"" + disk.Path() +
                                    "/files/temp.sql\": No space "
                                    "left on device."))
        << asked[0].toStdString();
    EXPECT_TRUE(form->isVisible()) << "the program stays";
    EXPECT_EQ(editor->Editor->text(), "select 'not to be lost'");

    const QString elsewhere = settingsFolder.path() + "/rescued.sql";
    AnswerNextBox("Save As...");
    ChooseInNextFileBox(elsewhere);
    form->close();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); })) << "the quit went on";
    EXPECT_EQ(ReadBytes(elsewhere), "select 'not to be lost'");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// However the program is asked to end, a text its full disk cannot take is put to the user, who
// first keeps the program and the text, then saves the text elsewhere and lets the quit go on.
TEST_P(QuitWithATextThatCannotBeSavedOnDisplay, TheUserKeepsTheTextOrSavesItElsewhere)
{
    TSmallDisk disk(256);
    QDB_NEED_SMALL_DISK(disk);
    TPreferences::Instance()->UserFolder = disk.Path().toStdString() + "/";
    StartShown();
    TQuitSignals quitSignals(form.get());
    T_ChildSQL* editor = OpenEditor();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor->Editor, "select 'not to be lost'");
    disk.Fill();

    GetParam().Ask(*form); // answered Cancel
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt->Asked.empty(); })) << "nothing asked";
    QApplication::processEvents();
    ASSERT_EQ(prompt->Asked.size(), 1u);
    EXPECT_EQ(prompt->Asked[0].Text,
              "Cannot save \"" + disk.Path().toStdString() +
                  "/files/temp.sql\": No space left on device. The file "
                  "on disk was left as it was.\n\nSave the text "
                  "elsewhere, discard it, or cancel and keep it in its tab?");
    EXPECT_EQ(prompt->Asked[0].Actions,
              (std::vector<AnsiString>{"Save As...", "Discard", "Cancel"}));
    EXPECT_TRUE(form->isVisible()) << "the program stays";
    EXPECT_TRUE(editor->isVisible()) << "and so does the window";
    EXPECT_EQ(editor->Editor->text(), "select 'not to be lost'");
    EXPECT_TRUE(editor->Editor->isModified());

    const QString elsewhere = settingsFolder.path() + "/rescued.sql";
    prompt->Actions = {0};
    prompt->Files = {elsewhere.toStdString()};
    GetParam().Ask(*form);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); })) << "the quit went on";
    EXPECT_EQ(prompt->Asked.size(), 2u);
    EXPECT_EQ(ReadBytes(elsewhere), "select 'not to be lost'");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

INSTANTIATE_TEST_SUITE_P(EveryQuit, QuitWithATextThatCannotBeSavedOnDisplay,
                         ::testing::ValuesIn(Quits),
                         [](const ::testing::TestParamInfo<TQuit>& quit) {
                             return quit.param.Name;
                         });

// Another program changes the file of an editor window while the user works in another window
// of the program: coming back to the editor window tells of it.
TEST_F(EditorFilesInTheMainWindowOnDisplay, ComingBackToAnEditorWindowTellsOfItsChangedFile)
{
    const QString path = userFolder.path() + "/files/report.sql";
    QDir().mkpath(userFolder.path() + "/files");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("select 1");
    }
    TConfig::Instance()->OpenSection("Files\\01")->WriteString("Name", "report");
    TConfig::Instance()->OpenSection("Files\\01")->WriteString("File", path.toStdString());
    StartShown();
    T_ChildSQL* first = OpenEditor();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->TabFile(first->CurrentTab()).Path, path.toStdString());
    T_ChildSQL* second = OpenEditor();
    ASSERT_TRUE(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->MDIArea()->activeSubWindow() == second; }));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("select 'changed by another program'");
    }

    // The user goes back to the first window with its button on the windows bar.
    auto* bar = form->findChild<QToolBar*>("MDIBar");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return bar->actions().size() == 2 && ScreenClick::ButtonOf(bar, bar->actions().at(0));
    }));
    AnswerNextBox("Reload");
    ScreenClick::ClickButtonOf(bar, bar->actions().at(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 1; }));
    EXPECT_TRUE(asked[0].startsWith("The file \"" + path +
                                    "\" has been changed by another program since it was read."))
        << asked[0].toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return first->Editor->text() == "select 'changed by another program'"; }));
    EXPECT_EQ(form->MDIArea()->activeSubWindow(), first);
}
