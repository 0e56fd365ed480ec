// Editor colours and font chosen in the environment options reach the editors that are open,
// as painted, through the main window's Options command.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <Qsci/qscilexersql.h>

#include "MainFormFixture.h"
#include "childwin/TCompletionPopup.h"
#include "childwin/TCompletionProposal.h"
#include "childwin/TSynEdit.h"
#include "core/access/Connect.h"
#include "core/access/TCustomConnection.h"
#include "core/client/TClientConnection.h"
#include "editor/T_ChildSQL.h"
#include "shell/TColorButton.h"
#include "shell/TToolDialogs.h"
#include "shell/T_EnvirForm.h"
#include "support/ScreenClick.h"
#include "support/TestServers.h"

namespace
{
class EnvironmentOptionsOnDisplayTest : public MainFormFixture
{
  protected:
    // The base fixture is set up first, then the SQL child factory and the Options dialog handler
    // are registered so that actSQL and actOptions have something to open.
    void SetUp() override
    {
        MainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
        TToolDialogs::Register(ToolDialog::EnvironmentOptions, ShowEnvironmentOptions);
    }
    void TearDown() override
    {
        // Registering an empty handler clears the one set in SetUp before the base fixture is torn
        // down.
        TToolDialogs::Register(ToolDialog::EnvironmentOptions, {});
        MainFormFixture::TearDown();
    }
    // Starts and shows the main form, connects through actConnect using the ConnectAction hook,
    // then triggers actSQL count times and collects the editor of each window that becomes active;
    // it returns fewer than count if an active window is not a T_ChildSQL, so callers check the
    // size.
    QList<TSynEdit*> OpenEditors(const TConnectParams& server, int count)
    {
        Start();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ConnectAction = [&] {
            ServerType found = stype::None;
            // The detected server type is written into found and then dropped.
            OpenConnection(ctype::Firebird, server.User, server.Password, server.Server, 0,
                           server.Database, found, server.Port);
        };
        form->findChild<QAction*>("actConnect")->trigger();
        QList<TSynEdit*> editors;
        for (int opened = 0; opened < count; ++opened) {
            form->findChild<QAction*>("actSQL")->trigger();
            // The SQL window just opened is taken to be the active subwindow.
            auto* window = qobject_cast<T_ChildSQL*>(form->MDIArea()->activeSubWindow());
            EXPECT_TRUE(window);
            if (window)
                editors << window->Editor;
        }
        return editors;
    }
    // Runs the Options command, letting the user's steps act on the window while it is open.
    void WithOptions(const std::function<void(T_EnvirForm*)>& steps)
    {
        // trigger below stays inside the dialog's modal loop until the dialog closes, so the steps
        // are queued to run inside that loop; this is also why capturing steps by reference is
        // enough.
        QTimer::singleShot(0, form.get(), [&] {
            auto* options = qobject_cast<T_EnvirForm*>(QApplication::activeModalWidget());
            // A failed ASSERT here only returns from this lambda, not from the test.
            ASSERT_TRUE(options);
            steps(options);
            // If the steps left the window open, rejecting it lets trigger return, so the test
            // does not hang.
            if (options->isVisible())
                options->reject();
        });
        form->findChild<QAction*>("actOptions")->trigger();
    }
    // Picks a colour from a colour button's drop-down menu by the entry's text, as a click on that
    // entry would; if no entry matches, a failure is recorded and nothing changes.
    static void Choose(T_EnvirForm* options, const char* button, const QString& entry)
    {
        for (QAction* action : options->findChild<TColorButton*>(button)->menu()->actions())
            if (action->text() == entry)
                return action->trigger();
        ADD_FAILURE() << "no entry " << entry.toStdString() << " in " << button;
    }
    // A family of the desktop other than the given one.
    static QString OtherFamily(const QString& family)
    {
        // Candidates are tried in order and the first installed one that differs from family wins;
        // the result is empty when none is installed, which the caller asserts against.
        for (const char* candidate : {"DejaVu Serif", "Nimbus Roman", "DejaVu Sans"})
            if (QFontDatabase::hasFamily(candidate) && candidate != family)
                return candidate;
        return {};
    }
    // Shows the options' page of the given title by clicking its tab.
    static void ShowPage(T_EnvirForm* options, const QString& title)
    {
        QTabBar* tabs = options->findChild<QTabWidget*>("Pages")->tabBar();
        // Mnemonic markers are stripped before comparing, so a tab titled "&Editor" matches
        // "Editor".
        for (int index = 0; index < tabs->count(); ++index)
            if (tabs->tabText(index).remove('&') == title) {
                // Clicking the tab rather than setting the index makes the page change go through
                // the tab bar as a user's click would.
                ScreenClick::ClickAt(tabs, tabs->tabRect(index).center());
                return;
            }
        ADD_FAILURE() << "no page " << title.toStdString();
    }
    static long Style(TSynEdit* editor, int message, int style)
    {
        return editor->SendScintilla(message, style);
    }
    static QString StyleFont(TSynEdit* editor, int style)
    {
        // The zeroed 256-byte buffer keeps the name terminated; SCI_STYLEGETFONT writes the
        // style's font name into it.
        char name[256] = {};
        editor->SendScintilla(QsciScintilla::SCI_STYLEGETFONT, style, name);
        return QString::fromUtf8(name);
    }
};
} // namespace

// Both SQL editors must show the chosen background, the keyword colour, the keyword font and the
// default style's size, both in the style values and in the painted viewport.
TEST_F(EnvironmentOptionsOnDisplayTest, ANewBackgroundKeyColourAndFontShowInEveryOpenEditor)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase(
                         "environment_options_" + QGuiApplication::platformName().toStdString()));
    const QList<TSynEdit*> editors = OpenEditors(server, 2);
    ASSERT_EQ(editors.size(), 2);
    // The family must differ from the one the editors already use, or the font check would pass
    // without any change.
    const QString family = OtherFamily(editors[0]->font().family());
    ASSERT_FALSE(family.isEmpty());
    // The text gives the lexer a keyword to style.
    for (TSynEdit* editor : editors)
        editor->setText("select 1 from rdb$database");

    WithOptions([&](T_EnvirForm* options) {
        Choose(options, "clrbColor", "Yellow");
        Choose(options, "FgKey", "Red");
        auto* fonts = options->findChild<QComboBox*>("cbFonts");
        fonts->setCurrentIndex(fonts->findText(family));
        auto* size = options->findChild<QLineEdit*>("cseSize");
        // Selecting everything first makes the typed "17" replace the old size instead of being
        // added to it.
        size->selectAll();
        QTest::keyClicks(size, "17");
        QTest::mouseClick(options->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        EXPECT_EQ(options->result(), QDialog::Accepted);
    });
    // No message box was raised while the options were applied.
    EXPECT_TRUE(boxes.empty());

    for (TSynEdit* editor : editors) {
        // Scintilla colours are 0xBBGGRR, so Yellow (full red and green) reads 0x00FFFF and Red
        // reads 0x0000FF.
        EXPECT_EQ(Style(editor, QsciScintilla::SCI_STYLEGETBACK, QsciLexerSQL::Default), 0x00FFFF);
        EXPECT_EQ(Style(editor, QsciScintilla::SCI_STYLEGETFORE, QsciLexerSQL::Keyword), 0x0000FF);
        EXPECT_EQ(StyleFont(editor, QsciLexerSQL::Keyword), family);
        EXPECT_EQ(Style(editor, QsciScintilla::SCI_STYLEGETSIZE, QsciLexerSQL::Default), 17);
        // What the screen shows: the empty part of the editor is painted yellow.
        const QImage shown = editor->viewport()->grab().toImage();
        // A pixel 5 pixels in from the bottom-right corner lies past the single line of text, so
        // only the background shows there.
        EXPECT_EQ(shown.pixelColor(shown.width() - 5, shown.height() - 5), QColor(Qt::yellow));
    }
}

TEST_F(EnvironmentOptionsOnDisplayTest, CompletionSwitchedOffAndOnAgainOpensTheListInOpenEditors)
{
    QDB_NEED(server, TestServers::NewFirebirdDatabase(
                         "completion_switch_" + QGuiApplication::platformName().toStdString()));
    {
        // The table is created on a separate connection that lives only inside this block, before
        // the main window connects; its two columns are what the completion list should offer.
        TCustomConnection maker(TClientKind::Firebird, server);
        maker.Open();
        maker.Client().Execute("create table customers (id integer, \"Full Name\" varchar(40))");
        maker.Client().Commit();
    }
    // A short completion interval lets the list open within the waits below.
    TConfig::Instance()
        ->OpenSection("Environment\\Editor")
        ->WriteInteger("CompletionTimeInterval", 20);
    const QList<TSynEdit*> editors = OpenEditors(server, 1);
    ASSERT_EQ(editors.size(), 1);
    TSynEdit* editor = editors[0];
    auto* window = qobject_cast<T_ChildSQL*>(form->MDIArea()->activeSubWindow());
    ASSERT_TRUE(window);
    TCompletionProposal* list = window->SynCompletionProposal1;
    // Each call clicks the Completion box once, so it flips the setting: the first call switches
    // completion off and the second switches it back on; focus then returns to the editor so the
    // typed keys reach it.
    const auto switchCompletion = [&] {
        WithOptions([&](T_EnvirForm* options) {
            ShowPage(options, "Editor");
            ScreenClick::ClickBox(options->findChild<QCheckBox*>("cbCompletion"));
            ScreenClick::Click(options->findChild<QPushButton*>("OKBtn"));
            EXPECT_EQ(options->result(), QDialog::Accepted);
        });
        editor->setFocus();
    };
    const auto typeAliasDot = [&] {
        editor->setText("");
        // The text is cleared first, then "c." after the alias c asks for the columns of
        // customers.
        QTest::keyClicks(editor, "select * from customers c where c.");
    };

    switchCompletion();
    EXPECT_FALSE(TConfig::Instance()
                     ->OpenSection("Environment\\Editor")
                     ->ReadBool("CompletionProposal", true));
    typeAliasDot();
    // The wait is expected to time out: the list must stay closed for all 300 ms.
    EXPECT_FALSE(QTest::qWaitFor([&] { return list->IsOpen(); }, 300)) << "switched off";

    switchCompletion();
    typeAliasDot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->IsOpen(); })) << "switched on again";
    // The two entries are the id and "Full Name" columns.
    EXPECT_EQ(list->Popup()->Count(), 2) << "the columns of CUSTOMERS";
    // On failure the first message box's text is printed.
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.front());
}
