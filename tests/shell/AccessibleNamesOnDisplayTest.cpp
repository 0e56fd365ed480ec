// What a screen reader finds in the connect dialog and in the main window, read through Qt's
// accessibility interface as assistive technology reads it: every control shown is in the tree
// of its window and has a name that says what it is (its label's text, or its tool tip), not
// its value and not "...". The list of what was read is printed with the test.

#include <algorithm>
#include <iostream>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

#include "ShownMainFormFixture.h"
#include "ShownTables.h"
#include "childwin/TSynEdit.h"
#include "core/settings/ConnectionKinds.h"
#include "core/ui/T_ConnectForm.h"
#include "editor/T_ChildSQL.h"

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
    if (HoldsEntries(role))
        return;
    for (int i = 0; i < node->childCount(); ++i)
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

// A name the program's code gave itself, which says nothing to a person: the widget's object or
// class name, a word with an underscore, or an abbreviation in capitals taken from the object
// name (the recent-connections box "TBXcbLRU" was read as "LRU").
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
        if (text.contains('_') || (text.size() > 1 && text == text.toUpper() &&
                                   !text.front().isDigit() && object.contains(text)))
            return true;
    }
    return false;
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

class AccessibleNamesOnDisplayTest : public ShownMainFormFixture
{
  protected:
    void SetUp() override
    {
        ShownMainFormFixture::SetUp();
        TChildFactories::Register(ChildKind::Tables, CreateChildTables);
        TChildFactories::Register(ChildKind::SQL, NewChildSQL);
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
