/*
 * Builds the main window's menus and tool bars as text lines, once as expected and once as shown,
 * so a single comparison checks captions, order and enabled state together.
 * ExpectedCommands::Lines walks a fixed list of places and items and marks each item on or off
 * through Enabled. ShownCommands walks the real menu bar, recursing into submenus, and then six
 * named tool bars, formatting every item with the same Line. Because the two sides are compared in
 * order, the fixed list must follow the order that ShownCommands reads: menus in bar order, each
 * submenu's lines after all of its parent's lines, then the tool bars in the order listed in
 * ShownCommands.
 */
#pragma once

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "shell/TMainForm.h"

// The menus and bars of the main window as the user reads them: one line per item,
// "place/caption: on" or "off", separators "-", hidden items left out.
struct ExpectedCommands {
    // The connection-dependent commands the connection turns on (a transaction starts on one).
    std::set<std::string> On;

    // With an empty On set, every connection-dependent caption is off.
    static ExpectedCommands NoConnection() { return {{}}; }
    static ExpectedCommands PostgreSQL()
    {
        return {{"&Tables", "&Objects", "&Indexes", "&Constraints", "&Users", "Domains",
                 "Tablespaces", "Start transaction"}};
    }
    static ExpectedCommands MySQL()
    {
        return {{"&Tables", "&Objects", "&Indexes", "&Users", "S&essions", "Start transaction"}};
    }
    static ExpectedCommands Firebird()
    {
        return {{"&Tables", "&Objects", "&Indexes", "&Constraints", "&Users", "Domains",
                 "Start transaction"}};
    }

    // A dependent caption is on only if the connection's On set holds it, the idle captions are
    // always off, and anything else is on. For example, "&Java" is off with PostgreSQL() and
    // "&Connect" is on with any connection.
    bool Enabled(const std::string& caption) const
    {
        static const std::set<std::string> dependent{
            "&Tables",   "&Objects",    "&Indexes", "&Constraints", "&Users",
            "S&essions", "Tablespaces", "&Java",    "DBLinks",      "Directories",
            "Domains",   "Jobs",        "Synonyms", "&BDE",         "Start transaction"};
        // Nothing is open: no transaction to end, no window to close.
        static const std::set<std::string> idle{"Commit transaction", "Rollback transaction",
                                                "C&lose All"};
        if (dependent.contains(caption))
            return On.contains(caption);
        return !idle.contains(caption);
    }

    std::vector<std::string> Lines() const
    {
        // "&Help/Online Help" comes right after "&Help" because ReadMenu reads a submenu after its
        // parent's items. The tool bars follow the menus in the order that ShownCommands lists
        // them.
        const std::vector<std::pair<std::string, std::vector<std::string>>> places{
            {"&Standard",
             {"&Connect", "-", "&SQL", "&Tables", "&Objects", "&Indexes", "&Constraints", "-",
              "E&xit"}},
            {"&Additional",
             {"&Java", "Jobs", "Dictionary", "DBLinks", "Directories", "Domains", "Synonyms"}},
            {"&DBA", {"&Users", "Tablespaces", "&BDE", "S&essions"}},
            {"Transaction", {"Start transaction", "Commit transaction", "Rollback transaction"}},
            {"&Tools",
             {"&Environment Options", "&DateTime", "Generate GUID", "Export schema",
              "ERDiagrammer"}},
            {"&View",
             {"Customize", "-", "Sidebar", "Standard Toolbar", "Additional Toolbar", "DBA Toolbar",
              "Window bar", "MDI window bar", "Status bar"}},
            {"&Window",
             {"&Cascade", "Tile &Horizontally", "Tile &Vertically", "-", "&Minimize All",
              "C&lose All", "-", "&Next pane", "&Previous pane", "Next windo&w", "P&revious window",
              "-"}},
            {"&Help",
             {"Quendralith &Help...", "&Tip of the day...", "-", "Online Help", "-", "&About..."}},
            {"&Help/Online Help",
             {"&Oracle", "&SQL Server", "&MySQL", "&PostgreSQL", "&DB2", "&Firebird"}},
            {"StandardToolBar",
             {"&Connect", "&SQL", "&Tables", "&Objects", "&Indexes", "&Constraints"}},
            {"AdditionalToolBar",
             {"&Java", "Jobs", "Dictionary", "Directories", "Domains", "DBLinks", "Synonyms"}},
            {"DBAToolBar", {"&Users", "Tablespaces", "&BDE", "S&essions"}},
            {"TransactionToolBar",
             {"Start transaction", "Commit transaction", "Rollback transaction"}},
            {"WindowToolBar", {"&Cascade", "Tile &Horizontally", "Tile &Vertically"}},
            {"SideBar", {"&SQL", "&Tables", "&Objects", "&Users", "E&xit"}},
        };
        std::vector<std::string> lines;
        for (const auto& [place, items] : places)
            for (const std::string& item : items)
                lines.push_back(Line(place, item,
                                     item == "-" || item == "Online Help" ? std::optional<bool>()
                                                                          : Enabled(item)));
        return lines;
    }

    static std::string Line(const std::string& place, const std::string& caption,
                            std::optional<bool> enabled)
    {
        // For example, Line("&DBA", "&Users", true) gives "&DBA/&Users: on", and with no state
        // given it gives just "&DBA/&Users".
        return place + "/" + caption + (enabled ? (*enabled ? ": on" : ": off") : "");
    }
};

// Hidden items are left out. Each submenu is read after every item of this menu, under a place
// extended by the submenu's title.
inline void ReadMenu(const QMenu* menu, const std::string& place, std::vector<std::string>& lines)
{
    std::vector<const QMenu*> submenus;
    for (QAction* item : menu->actions()) {
        if (!item->isVisible())
            continue;
        if (item->isSeparator())
            lines.push_back(ExpectedCommands::Line(place, "-", {}));
        else if (item->menu()) {
            lines.push_back(ExpectedCommands::Line(place, item->text().toStdString(), {}));
            submenus.push_back(item->menu());
        } else
            lines.push_back(
                ExpectedCommands::Line(place, item->text().toStdString(), item->isEnabled()));
    }
    for (const QMenu* submenu : submenus)
        ReadMenu(submenu, place + "/" + submenu->title().toStdString(), lines);
}

// What the menu bar and the bars show, in the order of ExpectedCommands::Lines.
inline std::vector<std::string> ShownCommands(TMainForm& form)
{
    std::vector<std::string> lines;
    for (QAction* entry : form.menuBar()->actions())
        if (entry->menu())
            ReadMenu(entry->menu(), entry->menu()->title().toStdString(), lines);
    for (const char* name : {"StandardToolBar", "AdditionalToolBar", "DBAToolBar",
                             "TransactionToolBar", "WindowToolBar", "SideBar"}) {
        auto* bar = form.findChild<QToolBar*>(name);
        // Every action of the bar is read, hidden or not. Its state comes from its tool button, so
        // an action without a tool button reads as off.
        for (QAction* action : bar->actions()) {
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            lines.push_back(ExpectedCommands::Line(name, action->text().toStdString(),
                                                   button && button->isEnabled()));
        }
    }
    return lines;
}

inline void ExpectCommands(TMainForm& form, const ExpectedCommands& expected)
{
    EXPECT_EQ(ShownCommands(form), expected.Lines());
    // On the menu bar's row after the menus: a separator, then the recent-connections and
    // databases boxes (where they are painted is seen in ConnectionBoxesOnDisplayTest).
    auto* row = form.findChild<QWidget*>("MenuBarRow");
    ASSERT_TRUE(row);
    // The row's layout order is what is checked: the separator at index 0, the recent-connections
    // box at 1 and the databases box at 2.
    QLayout* order = row->layout();
    EXPECT_EQ(order->indexOf(row->findChild<QWidget*>("MenuBarSeparator")), 0);
    EXPECT_EQ(order->indexOf(form.TBXcbLRU), 1);
    EXPECT_EQ(order->indexOf(form.TBXcbDatabases), 2);
}
