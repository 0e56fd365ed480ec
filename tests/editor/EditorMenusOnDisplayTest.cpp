// The SQL editor window's menus as the user opens them, and the date-time command of the
// editor's popup menu on a locale whose decimal separator is a comma.
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTabBar>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>

#include "SQLEditorWindowFixture.h"
#include "childwin/T_DateTimeDialog.h"
#include "support/ScreenClick.h"

namespace
{

// The entries of the menu that the press of a mouse button at a point opens, as shown ("-" for
// a separator, "|" between them); the menu is closed again.
std::string MenuOpenedAt(QWidget* widget, QPoint at, Qt::MouseButton button)
{
    QStringList shown;
    bool opened = false;
    std::function<void(int)> look = [&](int tries) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu && tries > 0) {
            QTimer::singleShot(10, [&look, tries] { look(tries - 1); });
            return;
        }
        opened = true;
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->isVisible())
                shown << (action->isSeparator() ? "-" : action->text());
        menu->close();
    };
    QTimer::singleShot(0, [&look] { look(300); });
    EXPECT_TRUE(ScreenClick::Unreachable(widget, at).isEmpty())
        << ScreenClick::Unreachable(widget, at).toStdString();
    QWidget* window = widget->window();
    QTest::mousePress(window->windowHandle(), button, {}, widget->mapTo(window, at));
    EXPECT_TRUE(QTest::qWaitFor([&opened] { return opened; }));
    QTest::mouseRelease(window->windowHandle(), button, {}, widget->mapTo(window, at));
    return shown.join(" | ").toStdString();
}

class EditorMenusOnDisplay : public SQLEditorWindowFixture
{
  protected:
    // What the date-time dialog shows when the editor's popup menu opens it: the number, the
    // date and the time.
    struct TShown {
        std::string Number;
        QDate Date;
        QTime Time;
    };
    TShown DateTimeFromPopupMenu()
    {
        TShown shown;
        std::function<void(int)> look = [&](int tries) {
            auto* dialog = qobject_cast<T_DateTimeDialog*>(QApplication::activeModalWidget());
            if (!dialog && tries > 0) {
                QTimer::singleShot(10, [&look, tries] { look(tries - 1); });
                return;
            }
            if (!dialog)
                return;
            shown = {dialog->findChild<QLineEdit*>("edtDateTime")->text().toStdString(),
                     dialog->findChild<QDateEdit*>("dtpDate")->date(),
                     dialog->findChild<QTimeEdit*>("dtpTime")->time()};
            dialog->accept();
        };
        QTimer::singleShot(0, [&look] { look(500); });
        // On the caret, inside the selection when there is one.
        TSynEdit* editor = window->Editor;
        const long caret = editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS) - 1;
        const QPoint at(
            int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0L, caret)) + 2,
            int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0L, caret)) + 4);
        ScreenClick::ChooseFromMenu(editor->viewport(), at, Qt::RightButton, "&Date/Time...");
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }));
        return shown;
    }
};

} // namespace

// The Format button's menu lists SQL, C++, Java, PHP and VB; the tabs' popup parts Open and
// New from Rename and Save As, and those from Close.
TEST_F(EditorMenusOnDisplay, TheFormatMenuAndTheTabsPopupShowTheirEntriesInOrder)
{
    OpenWindow();
    window->resize(1400, 700);
    QApplication::processEvents();
    QWidget* button = ScreenClick::ButtonOf(window->findChild<QToolBar*>("TBXToolbarExecution"),
                                            window->actFormat);
    ASSERT_TRUE(button) << "the Format button is not shown";
    EXPECT_EQ(
        MenuOpenedAt(button, QPoint(button->width() - 3, button->height() / 2), Qt::LeftButton),
        "&SQL | &C++ | &Java | &PHP | &VB");
    QTabBar* tabs = window->TabSet;
    EXPECT_EQ(MenuOpenedAt(tabs, tabs->tabRect(0).center(), Qt::RightButton),
              "&Open | &New | - | &Rename | &Save As... | - | &Close");
}

// The number is read with the locale's decimal separator, from the selection or else the
// clipboard, as the main window's date-time command reads it.
TEST_F(EditorMenusOnDisplay, TheDateTimeCommandReadsTheLocalesDecimalSeparator)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    OpenWindow();
    PutText("select 37547,5 from dual", 1);
    window->Editor->setSelection(0, 7, 0, 14);
    const TShown selected = DateTimeFromPopupMenu();
    EXPECT_EQ(selected.Number, "37547.5");
    EXPECT_EQ(selected.Date, QDate(2002, 10, 18));
    EXPECT_EQ(selected.Time, QTime(12, 0));

    QApplication::clipboard()->setText("40000,25");
    PutText("select 1 from dual", 1);
    window->Editor->setCursorPosition(0, 5);
    window->Editor->setFocus();
    const TShown clipboard = DateTimeFromPopupMenu();
    EXPECT_EQ(clipboard.Number, "40000.25");
    EXPECT_EQ(clipboard.Date, QDate(2009, 7, 6));
    EXPECT_EQ(clipboard.Time, QTime(6, 0));
    QLocale::setDefault(previous);
}
