#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "childwin/TScriptedPrompt.h"
#include "childwin/TStatusBar.h"
#include "childwin/TSynEdit.h"
#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TFileManager.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "editor/T_ChildSQL.h"
#include "support/RegisterConnection.h"

// A SQL editor window as a user meets it: its own settings file and program folder, a
// status bar to read, the questions answered by a script and the error boxes captured.
class SQLEditorWindowFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        TSettingsStore::SetFolder(folder.path().toStdString() + "/config");
        TConfig::Instance()->Close();
        TPreferences::Instance()->ProgramFolder = folder.path().toStdString() + "/program/";
        TPreferences::Instance()->UserFolder = folder.path().toStdString() + "/user/";
        TDatabaseManager::ReleaseInstance();
        previousBox =
            ErrorBox::SetHandler([this](const AnsiString& message, const AnsiString& caption) {
                errors.push_back(message);
                captions.push_back(caption);
            });
        statusBar = new TStatusBar();
    }

    void TearDown() override
    {
        // A window whose close the test left refused (a text kept in its tab) goes all the same.
        const QPointer<T_ChildSQL> left = window;
        CloseWindow();
        delete left.data();
        delete statusBar;
        ErrorBox::SetHandler(previousBox);
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
        TSettingsStore::SetFolder("");
        TPreferences::Instance()->UserFolder = TPreferences::DefaultUserFolder();
    }

    T_ChildSQL* OpenWindow()
    {
        prompt = std::make_shared<TScriptedPrompt>();
        window = T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBar, prompt);
        window->resize(800, 600);
        window->show();
        // On a real display nothing is painted before the window is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        window->Editor->setFocus();
        QApplication::processEvents();
        return window;
    }

    void CloseWindow()
    {
        if (!window)
            return;
        window->close();
        QApplication::processEvents();
        window = nullptr;
    }

    // Types text as keys; each "\n" is the Return key.
    void Type(const QString& text)
    {
        const QStringList lines = text.split('\n');
        for (int index = 0; index < lines.size(); ++index) {
            if (index > 0)
                QTest::keyClick(window->Editor, Qt::Key_Return);
            QTest::keyClicks(window->Editor, lines[index]);
        }
    }

    void PutText(const QString& text, int caretLine)
    {
        window->Editor->setText(text);
        window->Editor->setCursorPosition(caretLine - 1, 0);
    }

    // The connection the next window opens on.
    static void ConnectPostgreSQL(const TConnectParams& params)
    {
        RegisterConnection(
            TClientKind::PostgreSQL, params,
            {ctype::PostgreSQL, stype::PostgreSQL, params.Server, params.User, params.Database});
    }

    // Clicks the button of a results action on the bar beside the grid.
    void ClickResultsBar(const char* action)
    {
        auto* bar = window->findChild<QToolBar*>("TBXToolbar4");
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(window->findChild<QAction*>(action));
        ASSERT_NE(button, nullptr) << action;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    // A Ctrl shortcut of the window as the user presses it. After a running box the window
    // system hands the window back a moment after the box closed, and a shortcut reaches only
    // the active window: the user's key comes once the window is theirs again, so it waits too.
    void PressShortcut(Qt::Key key)
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window; }))
            << "the editor window is not active";
        QTest::keyClick(window->Editor, key, Qt::ControlModifier);
    }

    void PressExecute() { PressShortcut(Qt::Key_E); }
    void PressSelectAll() { PressShortcut(Qt::Key_A); }

    AnsiString Panel(int index) const { return statusBar->PanelText(index); }

    // A file of the user's data folder's "files" folder, where tabs keep their files.
    static QString UserFile(const QString& name)
    {
        return QString::fromStdString(TPreferences::Instance()->UserFolder) + "files/" + name;
    }

    // Opens the file as a new tab, as the Open command does with the file the user chose.
    void OpenFile(const QString& path)
    {
        prompt->Files = {path.toStdString()};
        window->actFileOpen->trigger();
    }

    QTemporaryDir folder;
    TStatusBar* statusBar = nullptr;
    T_ChildSQL* window = nullptr;
    std::shared_ptr<TScriptedPrompt> prompt;
    std::vector<AnsiString> errors;
    // The caption of each box in errors.
    std::vector<AnsiString> captions;
    ErrorBox::Handler previousBox;
};
