/*
 * Shows SQL editor windows on the fixture's connection and runs statements in them by keystroke.
 * SetUp points the user folder at a temporary folder so the windows' tab files stay the test's
 * own, and TearDown closes every window before restoring it.
 */
#include "EditorWindowsFixture.h"

#include <QApplication>
#include <QTest>

#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/settings/TPreferences.h"
#include "editor/T_ChildSQL.h"

void EditorWindowsFixture::SetUp()
{
    TablesServerFixture::SetUp();
    prompt = std::make_shared<TScriptedPrompt>();
    ASSERT_TRUE(files_.isValid());
    TPreferences::Instance()->UserFolder = files_.path().toStdString() + "/";
}

void EditorWindowsFixture::TearDown()
{
    // Closing comes first, while the temporary folder and connection still exist.
    CloseWindows();
    TPreferences::Instance()->UserFolder = TPreferences::DefaultUserFolder();
    TablesServerFixture::TearDown();
}

T_ChildSQL* EditorWindowsFixture::ShownWindow()
{
    auto* window = T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBarField, prompt);
    window->resize(700, 500);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    // The QPointer turns null if the window is destroyed, so CloseWindows skips it.
    windows_.emplace_back(window);
    return window;
}

void EditorWindowsFixture::CloseWindows()
{
    for (const QPointer<T_ChildSQL>& window : windows_)
        if (window)
            window->close();
    QApplication::processEvents();
    windows_.clear();
}

void EditorWindowsFixture::Run(T_ChildSQL& window, const QString& statement)
{
    // The Ctrl+E shortcut reaches only the active window.
    QApplication::setActiveWindow(&window);
    window.Editor->setFocus();
    window.Editor->setText(statement);
    window.Editor->selectAll();
    QTest::keyClick(window.Editor, Qt::Key_E, Qt::ControlModifier);
}
