// Ctrl+F1 in the SQL editor and in a dialog's statement preview asks for context help: the
// program's help page opens at its part on the editor's keys, through the program's URL opener.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "OracleScriptedFixture.h"
#include "browser/T_dlgSQLPreview.h"
#include "childwin/TScriptedPrompt.h"
#include "childwin/TSynEdit.h"
#include "core/settings/TPreferences.h"
#include "core/ui/THelpPage.h"
#include "editor/T_ChildSQL.h"
#include "ui_T_dlgSQLPreview.h"

namespace
{

class EditorContextHelpOnDisplayTest : public OracleScriptedFixture
{
  protected:
    void SetUp() override
    {
        OracleScriptedFixture::SetUp();
        ASSERT_TRUE(program.isValid());
        previousFolder = TPreferences::Instance()->ProgramFolder;
        TPreferences::Instance()->ProgramFolder = program.path().toStdString() + "/";
        // The page the program delivers, laid in the program folder as the build lays it.
        ASSERT_TRUE(QDir(program.path()).mkpath("help"));
        ASSERT_TRUE(QFile::copy(QUENDRALITH_SOURCE_DIR "/resources/help/index.html",
                                program.path() + "/help/index.html"));
        previousOpener = THelpPage::SetOpener([this](const QUrl& address) {
            opened.push_back(address);
            return true;
        });
        Connect(stype::Oracle);
    }

    void TearDown() override
    {
        THelpPage::SetOpener(previousOpener);
        TPreferences::Instance()->ProgramFolder = previousFolder;
        OracleScriptedFixture::TearDown();
    }

    // Ctrl+F1 pressed in the editor, shown and focused in its window.
    void PressContextHelp(QWidget& window, TSynEdit& editor)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        editor.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor.hasFocus(); }));
        QTest::keyClick(&editor, Qt::Key_F1, Qt::ControlModifier);
        QApplication::processEvents();
    }

    QUrl EditorKeysPage() const
    {
        QUrl page = QUrl::fromLocalFile(program.path() + "/help/index.html");
        page.setFragment("editor-keys");
        return page;
    }

    QTemporaryDir program;
    std::string previousFolder;
    THelpPage::Opener previousOpener;
    std::vector<QUrl> opened;
};

} // namespace

TEST_F(EditorContextHelpOnDisplayTest, CtrlF1OpensTheHelpOnTheEditorsKeys)
{
    auto prompt = std::make_shared<TScriptedPrompt>();
    T_ChildSQL* editor = T_ChildWin::Create<T_ChildSQL>(nullptr, &statusBarField, prompt);
    editor->resize(700, 500);
    ASSERT_NO_FATAL_FAILURE(PressContextHelp(*editor, *editor->Editor));
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], EditorKeysPage());
    editor->close();
    QApplication::processEvents();

    T_dlgSQLPreview preview(nullptr, "DROP TABLE T", connection);
    ASSERT_NO_FATAL_FAILURE(PressContextHelp(preview, *preview.ui->SynEdit));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], EditorKeysPage());
    EXPECT_EQ(preview.EditorText(), "DROP TABLE T");

    // The page has that part, and it names the key that opens it.
    QFile page(opened[1].toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    const qsizetype part = text.indexOf("id=\"editor-keys\"");
    ASSERT_NE(part, -1);
    EXPECT_NE(text.indexOf("<kbd>Ctrl</kbd>+<kbd>F1</kbd>", part), -1);
    EXPECT_NE(text.indexOf("<kbd>Ctrl</kbd>+<kbd>E</kbd>", part), -1);
}

TEST_F(EditorContextHelpOnDisplayTest, AMissingHelpPageIsTold)
{
    ASSERT_TRUE(QFile::remove(program.path() + "/help/index.html"));
    T_dlgSQLPreview preview(nullptr, "DROP TABLE T", connection);
    ASSERT_NO_FATAL_FAILURE(PressContextHelp(preview, *preview.ui->SynEdit));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Help file cannot be found:\nhelp/index.html");
}
