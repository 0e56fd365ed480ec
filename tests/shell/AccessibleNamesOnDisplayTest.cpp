// What a screen reader finds in the connect dialog and in the main window, read through Qt's
// accessibility interface as assistive technology reads it: every control shown is in the tree
// of its window and has a name that says what it is (its label's text, or its tool tip), not
// its value and not "...". The list of what was read is printed with the test.

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <vector>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ShownWorkbenchFixture.h"
#include "browser/T_ChildConstraints.h"
#include "browser/T_ChildIndexes.h"
#include "browser/T_ChildObjects.h"
#include "browser/T_ChildUsers.h"
#include "browser/T_dlgAddColumn.h"
#include "childwin/TCompletionPopup.h"
#include "childwin/TCompletionProposal.h"
#include "childwin/TSynEdit.h"
#include "childwin/T_DateTimeDialog.h"
#include "childwin/T_TextReplaceDialog.h"
#include "childwin/T_TextSearchDialog.h"
#include "childwin/T_dlgSaveResults.h"
#include "core/data/TDataSet.h"
#include "core/settings/ConnectionKinds.h"
#include "core/settings/TLoginManager.h"
#include "core/ui/T_ConnectForm.h"
#include "editor/T_ChildSQL.h"
#include "shell/T_EnvirForm.h"
#include "shell/T_dlgGuid.h"

namespace
{
// A control as read: what it is, its name and value, and the widget behind it.
struct TRead {
    QAccessible::Role Role;
    QString Name;
    QString Value;
    QObject* Object;
};

// The roles of the controls a person works with, which a screen reader names to them.
bool IsControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::Document:
        return true;
    default:
        return false;
    }
}

// Whose children are its entries (rows, cells, a box's list, menus), not controls of their own.
bool HoldsEntries(QAccessible::Role role)
{
    return role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree ||
           role == QAccessible::ComboBox || role == QAccessible::MenuBar ||
           role == QAccessible::PageTabList;
}

void ReadShown(QAccessibleInterface* node, std::vector<TRead>& read, int depth = 0)
{
    if (!node || node->state().invisible || depth > 40)
        return;
    const QAccessible::Role role = node->role();
    if (IsControl(role))
        read.push_back(
            {role, node->text(QAccessible::Name), node->text(QAccessible::Value), node->object()});
    // Of a box, only the line it is typed in is a control of its own.
    const bool box = role == QAccessible::ComboBox;
    if (HoldsEntries(role) && !box)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        if (!box || (node->child(i) && node->child(i)->role() == QAccessible::EditableText))
            ReadShown(node->child(i), read, depth + 1);
}

std::vector<TRead> ReadShown(QWidget* window)
{
    std::vector<TRead> read;
    ReadShown(QAccessible::queryAccessibleInterface(window), read);
    return read;
}

QString Described(const TRead& control)
{
    QString widget = control.Object ? QString(control.Object->metaObject()->className()) : "?";
    if (control.Object && !control.Object->objectName().isEmpty())
        widget += " " + control.Object->objectName();
    if (auto* button = qobject_cast<QToolButton*>(control.Object);
        button && button->defaultAction())
        widget += " for " + button->defaultAction()->objectName();
    if (auto* shown = qobject_cast<QWidget*>(control.Object))
        widget +=
            " in " + shown->parentWidget()->objectName() + " tip \"" + shown->toolTip() + "\"";
    return QString("%1 [%2] \"%3\" value \"%4\"")
        .arg(widget)
        .arg(int(control.Role), 0, 16)
        .arg(control.Name, control.Value);
}

// Whether the word is written on a label or a button of the window (on any of its pages), for
// the user to read.
bool ShownInWindow(const QString& word, const QObject* control)
{
    const auto* widget = qobject_cast<const QWidget*>(control);
    if (!widget)
        return false;
    const QRegularExpression whole("\\b" + QRegularExpression::escape(word) + "\\b");
    for (const QWidget* shown : widget->window()->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(shown);
        const auto* button = qobject_cast<const QAbstractButton*>(shown);
        const QString text = label ? label->text() : button ? button->text() : QString();
        if (!shown->isHidden() && QString(text).remove('&').contains(whole))
            return true;
    }
    return false;
}

// A name the program's code gave itself, which says nothing to a person: the widget's object or
// class name, a word with an underscore, or an abbreviation in capitals taken from the object
// name (the recent-connections box "TBXcbLRU" was read as "LRU") and shown nowhere in the
// window ("OK" on its button and "PL/SQL" on the label of a row are the user's words).
bool InternalName(const TRead& control)
{
    if (!control.Object)
        return false;
    const QString object = control.Object->objectName();
    if (control.Name == object || control.Name == control.Object->metaObject()->className())
        return true;
    static const QRegularExpression words("\\w+");
    for (auto word = words.globalMatch(control.Name); word.hasNext();) {
        const QString text = word.next().captured();
        if (text.contains('_') ||
            (text.size() > 1 && text == text.toUpper() && !text.front().isDigit() &&
             object.contains(text) && !ShownInWindow(text, control.Object)))
            return true;
    }
    return false;
}

// A name that holds a completion list's formatting codes ("\\column{}", "\\color{clNavy}").
bool HoldsCodes(const QString& name)
{
    static const QRegularExpression code("\\\\[a-z]+\\{");
    return name.contains(code);
}

// Every control read has a name with a word in it, which is not merely its value nor a name of
// the code's own; the list is printed.
void ExpectEachNamed(const char* window, const std::vector<TRead>& read)
{
    std::cout << window << ": " << read.size() << " controls\n";
    const QRegularExpression word("\\w\\w");
    for (const TRead& control : read) {
        std::cout << "  " << Described(control).toStdString() << "\n";
        EXPECT_TRUE(control.Name.contains(word))
            << window << ": " << Described(control).toStdString();
        EXPECT_FALSE(InternalName(control))
            << window << ": named by the code's own name: " << Described(control).toStdString();
        EXPECT_FALSE(HoldsCodes(control.Name))
            << window << ": named with formatting codes: " << Described(control).toStdString();
        const bool valued = control.Role == QAccessible::ComboBox ||
                            control.Role == QAccessible::EditableText ||
                            control.Role == QAccessible::SpinBox;
        if (valued && !control.Value.isEmpty()) {
            EXPECT_NE(control.Name, control.Value)
                << window << ": named by its value: " << Described(control).toStdString();
        }
    }
}

const TRead* Found(const std::vector<TRead>& read, const QObject* object)
{
    for (const TRead& control : read)
        if (control.Object == object)
            return &control;
    return nullptr;
}

// Whether two buttons give one command at two places (the SQL editor's Execute on its bar and
// beside its file tabs), told by the same tip.
bool OneCommand(const TRead& one, const TRead& other)
{
    const auto* first = qobject_cast<QAbstractButton*>(one.Object);
    const auto* second = qobject_cast<QAbstractButton*>(other.Object);
    return first && second && !first->toolTip().isEmpty() && first->toolTip() == second->toolTip();
}

// No two controls of a dialog or window, on any of its pages, share a name, unless they give one
// command: a screen reader could not tell them apart.
void ExpectNamesApart(const std::string& window, const std::vector<TRead>& read)
{
    std::map<QString, const TRead*> named;
    for (const TRead& control : read) {
        // The line of a box is named as its box.
        if (control.Object && qobject_cast<QComboBox*>(control.Object->parent()))
            continue;
        const auto [place, fresh] = named.emplace(control.Name, &control);
        EXPECT_TRUE(fresh || OneCommand(*place->second, control))
            << window << ": \"" << control.Name.toStdString() << "\" names both "
            << Described(*place->second).toStdString() << " and "
            << Described(control).toStdString();
    }
}

// The controls read on every page of a dialog, each page shown as the user shows it.
std::vector<TRead> ReadEveryPage(QWidget* dialog)
{
    std::vector<TRead> read = ReadShown(dialog);
    for (QTabWidget* pages : dialog->findChildren<QTabWidget*>())
        for (int page = 0; page < pages->count(); ++page) {
            if (page == pages->currentIndex() || !pages->isVisible())
                continue;
            ScreenClick::ClickTab(pages, pages->widget(page));
            for (const TRead& control : ReadShown(dialog))
                if (std::none_of(read.begin(), read.end(), [&](const TRead& known) {
                        return known.Object == control.Object;
                    }))
                    read.push_back(control);
        }
    return read;
}

// The entries of a list or grid as a screen reader reads them, the first rows: each row's first
// shown cell, which the reader announces as the row is reached, has a name; no cell's name holds
// formatting codes.
void ExpectEntriesNamed(const std::string& where, QAbstractItemView* view, int rows)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(list && list->tableInterface()) << where;
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_GT(table->rowCount(), 0) << where << ": no entries";
    for (int row = 0; row < std::min(rows, table->rowCount()); ++row)
        for (int column = 0; column < table->columnCount(); ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            ASSERT_TRUE(cell) << where << " row " << row << " column " << column;
            const QString name = cell->text(QAccessible::Name);
            EXPECT_FALSE(HoldsCodes(name)) << where << ": " << name.toStdString();
            if (column == 0) {
                EXPECT_FALSE(name.trimmed().isEmpty())
                    << where << ": row " << row << " is announced by an unnamed cell";
            }
        }
}

class AccessibleNamesOnDisplayTest : public ShownWorkbenchFixture
{
  protected:
    // Opens a window of the kind with its command on the main tool bars.
    T_ChildWin* OpenFromBar(const char* bar, const char* command)
    {
        ScreenClick::ClickButtonOf(form->findChild<QToolBar*>(bar),
                                   form->findChild<QAction*>(command));
        return qobject_cast<T_ChildWin*>(
            form->MDIArea()->subWindowList(QMdiArea::CreationOrder).last());
    }
};
} // namespace

// The connect dialog for a server with a port (PostgreSQL) and for a database file (Firebird,
// with its browse button): its fields are named by their labels, the boxes too, whatever entry
// they show.
TEST_F(AccessibleNamesOnDisplayTest, TheConnectDialogNamesEveryControlByItsLabel)
{
    T_ConnectForm dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const ConnectionType kind : {ctype::PostgreSQL, ctype::Firebird}) {
        const QString engine = QString::fromStdString(ConnectionTypeName(kind));
        SCOPED_TRACE(engine.toStdString());
        auto* type = dialog.findChild<QComboBox*>("cbType");
        ASSERT_NO_FATAL_FAILURE(ScreenClick::Choose(type, engine));
        QApplication::processEvents();
        const std::vector<TRead> read = ReadShown(&dialog);
        ExpectEachNamed(("Connect (" + engine + ")").toStdString().c_str(), read);
        const std::pair<const char*, QString> named[] = {{"cbType", "Database engine"},
                                                         {"edtUser", "User"},
                                                         {"edtPassword", "Password"},
                                                         {"cbServices", "Server name"},
                                                         {"Connections", "Recent connections"}};
        for (const auto& [name, label] : named) {
            const TRead* control = Found(read, dialog.findChild<QWidget*>(name));
            ASSERT_TRUE(control) << name << " is not in the tree";
            EXPECT_EQ(control->Name, label) << name;
        }
        if (kind == ctype::Firebird) {
            const TRead* browse = Found(read, dialog.findChild<QWidget*>("btnPath"));
            ASSERT_TRUE(browse) << "the browse button is not in the tree";
            EXPECT_EQ(browse->Name, dialog.findChild<QWidget*>("btnPath")->toolTip());
        } else {
            const TRead* port = Found(read, dialog.findChild<QWidget*>("edtPort"));
            ASSERT_TRUE(port) << "the port field is not in the tree";
            EXPECT_EQ(port->Name, "Port");
        }
    }
    dialog.reject();
}

// The main window on a PostgreSQL connection with a tables window and a SQL window open: every
// control is named, the recent-connections and the schemas boxes of the menu row among them.
TEST_F(AccessibleNamesOnDisplayTest, TheMainWindowNamesEveryControlItShows)
{
    QDB_NEED(pg, TestServers::PostgreSQL());
    ConnectOnOk(ctype::PostgreSQL, pg);
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_TRUE(ShownTables::OpenFromToolBar(*form));
    ScreenClick::ClickButtonOf(form->findChild<QToolBar*>("StandardToolBar"),
                               form->findChild<QAction*>("actSQL"));
    ASSERT_EQ(form->MDIArea()->subWindowList().size(), 2);
    form->MDIArea()->tileSubWindows();
    QApplication::processEvents();
    ASSERT_TRUE(form->TBXcbDatabases->isVisible());

    const std::vector<TRead> read = ReadShown(form.get());
    ExpectEachNamed("Main window", read);
    const std::pair<QComboBox*, QString> boxes[] = {{form->TBXcbLRU, "Recent connections"},
                                                    {form->TBXcbDatabases, "Databases"}};
    for (const auto& [box, name] : boxes) {
        const TRead* control = Found(read, box);
        ASSERT_TRUE(control) << box->objectName().toStdString() << " is not in the tree";
        EXPECT_EQ(control->Name.toStdString(), name.toStdString());
        EXPECT_EQ(control->Name, box->toolTip()) << "what a pointer resting on it reads";
        EXPECT_EQ(control->Value, box->currentText());
    }
    EXPECT_TRUE(std::any_of(read.begin(), read.end(), [](const TRead& control) {
        return qobject_cast<TSynEdit*>(control.Object);
    })) << "the SQL text is not in the tree";
}

// Every dialog named, each page of it shown: every control has a name of its own in the dialog,
// none with formatting codes, none shared with another control; the fields of Environment
// options by their labels, its syntax colours by their element and what they set.
TEST_F(AccessibleNamesOnDisplayTest, EveryDialogNamesEachControlApartOnEveryPage)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("names_dialogs"));
    if (!firebird)
        return;
    TManagedConnection* connection = TDatabaseManager::Instance()->GetCurrent();
    QWidget* owner = form.get();
    TDataSet rows;
    rows.FieldDefs().Add("NAME", ftString, 40);
    rows.Open();
    rows.InsertRecord({TValue::Of(ftString, "Ärger & Söhne")});
    const std::pair<const char*, std::function<QDialog*()>> dialogs[] = {
        {"Environment options", [&] { return new T_EnvirForm(owner); }},
        {"Date and time", [&] { return new T_DateTimeDialog(owner); }},
        {"GUID", [&] { return new T_dlgGuid(owner); }},
        {"Find", [&] { return new T_TextSearchDialog(owner); }},
        {"Replace", [&] { return new T_TextReplaceDialog(owner); }},
        {"Save results", [&] { return new T_dlgSaveResults(owner, "ITEMS", &rows, connection); }},
        {"Column properties", [&] { return new T_dlgAddColumn(owner, "ITEMS", connection); }},
        {"Connect", [&] { return new T_ConnectForm(owner); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const std::vector<TRead> read = ReadEveryPage(dialog.get());
        ExpectEachNamed(name, read);
        ExpectNamesApart(name, read);
        dialog->reject();
    }
}

// Environment options names its fields as their labels say, not after the group around them,
// and each colour and style of its syntax rows by the element and what it sets.
TEST_F(AccessibleNamesOnDisplayTest, EnvironmentOptionsNamesItsFieldsByTheirLabels)
{
    Start();
    T_EnvirForm dialog(form.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const std::vector<TRead> read = ReadEveryPage(&dialog);
    const std::pair<const char*, QString> named[] = {
        {"clrbColor", "Editor background"},
        {"clrbActiveLine", "Active line"},
        {"clrbBracketColor", "Matching brackets color"},
        {"clrbZebra", "Zebra color"},
        {"cseRightEdge", "Right edge at:"},
        {"cseCompletionInterval", "Time interval"},
        {"cseTablesChangeDelay", "Change delay"},
        {"cbFonts", "Font:"},
        {"FgKey", "Key foreground"},
        {"BgKey", "Key background"},
        {"boldKey", "Key bold"},
        {"italicKey", "Key italic"},
        {"FgDataType", "Data type foreground"},
    };
    for (const auto& [object, name] : named) {
        const TRead* control = Found(read, dialog.findChild<QWidget*>(object));
        ASSERT_TRUE(control) << object << " is not in the tree";
        EXPECT_EQ(control->Name.toStdString(), name.toStdString()) << object;
    }
    dialog.reject();
}

// The SQL editor's results read as they show: a NULL as "(null)", each row by its first cell;
// its controls named apart, the "»" of each of its bars too.
TEST_F(AccessibleNamesOnDisplayTest, TheResultsGridReadsANullAsItShows)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("names_null"));
    if (!firebird)
        return;
    ASSERT_NO_FATAL_FAILURE(RunInEditor("select ID, NAME, NOTE from ITEMS order by ID", 2));
    auto* grid = editor->findChild<QAbstractItemView*>("DBGrid");
    ExpectEntriesNamed("results", grid, 2);
    QAccessibleTableInterface* cells =
        QAccessible::queryAccessibleInterface(grid)->tableInterface();
    EXPECT_EQ(cells->cellAt(0, 2)->text(QAccessible::Name).toStdString(), "(null)");
    EXPECT_EQ(cells->cellAt(1, 2)->text(QAccessible::Name).toStdString(), "second row");
    const std::vector<TRead> read = ReadShown(editor);
    ExpectEachNamed("SQL editor", read);
    ExpectNamesApart("SQL editor", read);
}

// The completion list opened by a "." after a table's name: named, its columns read by name and
// type without the list's formatting codes.
TEST_F(AccessibleNamesOnDisplayTest, TheCompletionListIsNamedAndReadsItsItemsPlainly)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("names_completion"));
    if (!firebird)
        return;
    QTest::keyClicks(QApplication::focusWidget(), "select * from ITEMS where ITEMS.");
    TCompletionProposal* proposal = editor->SynCompletionProposal1;
    ASSERT_TRUE(QTest::qWaitFor([proposal] { return proposal->IsOpen(); }))
        << "the column list did not open";
    TCompletionPopup* list = proposal->Popup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(list);
    EXPECT_EQ(read->text(QAccessible::Name).toStdString(), "Completion list");
    ExpectEntriesNamed("completion list", list, list->Count());
    QAccessibleTableInterface* items = read->tableInterface();
    QStringList names;
    for (int row = 0; row < items->rowCount(); ++row)
        names << items->cellAt(row, 0)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains("ID INTEGER")) << names.join(", ").toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// The recent connections of the connect dialog: each row announced by the server kind its
// picture shows, then the login's user, server and time.
TEST_F(AccessibleNamesOnDisplayTest, EachRecentConnectionIsAnnouncedByName)
{
    TLoginManager::Instance()->Add("ann", "db.example.org", "", stype::PostgreSQL,
                                   ConnectionTypeName(ctype::PostgreSQL), 0, "shop", 5432, false);
    TLoginManager::Instance()->Add("SYSDBA", "/home/ann/demo.fdb", "", stype::Firebird,
                                   ConnectionTypeName(ctype::Firebird), 0, "", 0, false);
    T_ConnectForm dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* logins = dialog.findChild<QAbstractItemView*>("Connections");
    ExpectEntriesNamed("recent connections", logins, 2);
    QAccessibleTableInterface* rows =
        QAccessible::queryAccessibleInterface(logins)->tableInterface();
    EXPECT_EQ(rows->cellAt(0, 0)->text(QAccessible::Name).toStdString(), "Firebird");
    EXPECT_EQ(rows->cellAt(1, 0)->text(QAccessible::Name).toStdString(), "PostgreSQL");
    dialog.reject();
}

// The catalog windows' lists and fields, each named apart from the others of its window: the
// objects, indexes, constraints and users windows.
TEST_F(AccessibleNamesOnDisplayTest, TheCatalogWindowsNameTheirListsAndFields)
{
    TChildFactories::Register(ChildKind::Objects, CreateChildObjects);
    TChildFactories::RegisterWindow<T_ChildIndexes>(ChildKind::Indexes);
    TChildFactories::RegisterWindow<T_ChildConstraints>(ChildKind::Constraints);
    TChildFactories::Register(ChildKind::Users, CreateChildUsers);
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("names_catalog"));
    if (!firebird)
        return;
    const std::pair<const char*, const char*> windows[] = {{"StandardToolBar", "actObjects"},
                                                           {"StandardToolBar", "actIndexes"},
                                                           {"StandardToolBar", "actConstraints"},
                                                           {"DBAToolBar", "actUsers"}};
    for (const auto& [bar, command] : windows) {
        SCOPED_TRACE(command);
        T_ChildWin* window = OpenFromBar(bar, command);
        ASSERT_TRUE(window);
        window->showMaximized();
        QApplication::processEvents();
        const std::vector<TRead> read = ReadShown(window);
        ExpectEachNamed(command, read);
        ExpectNamesApart(command, read);
        for (const TRead& control : read)
            if (auto* view = qobject_cast<QAbstractItemView*>(control.Object);
                view && view->model() && view->model()->rowCount() > 0)
                ExpectEntriesNamed(Described(control).toStdString(), view, 3);
        window->close();
        QApplication::processEvents();
    }
}

// A context menu open is in the tree of the program, under the program itself, its entries
// named.
TEST_F(AccessibleNamesOnDisplayTest, AnOpenContextMenuIsInTheAccessibilityTree)
{
    ASSERT_NO_FATAL_FAILURE(OpenWorkbench("names_context_menu"));
    if (!firebird)
        return;
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget(); }));
        QWidget* menu = QApplication::activePopupWidget();
        QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
        for (int i = 0; i < program->childCount(); ++i) {
            QAccessibleInterface* window = program->child(i);
            if (!window || window->object() != menu)
                continue;
            seen = true;
            EXPECT_EQ(window->role(), QAccessible::PopupMenu);
            EXPECT_GT(window->childCount(), 0);
            for (int entry = 0; entry < window->childCount(); ++entry)
                if (window->child(entry)->role() != QAccessible::Separator) {
                    EXPECT_FALSE(window->child(entry)->text(QAccessible::Name).isEmpty());
                }
        }
        menu->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(seen) << "the menu is not among the program's windows";
}
