/*
 * Builds the application's shared image lists once, on first request, from SVG pictures compiled
 * into the library as resources. Each list gets a fixed picture size and a run of entries pairing
 * a name with a resource path made from a folder and the name's position, so the order of each
 * name list fixes both the position windows use and the file that must exist. Instance registers
 * the resources, builds the object and ties its destruction to the application's shutdown
 * routines.
 */
#include "core/ui/T_dlgGlobals.h"

#include <memory>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

// Outside any namespace, as Qt requires: the pictures are linked in with this library.
static void InitIconResources()
{
    // Makes the :/icons/ paths of every entry resolvable; Instance calls this before any list is
    // built.
    Q_INIT_RESOURCE(icons);
}

namespace
{
// The one instance: empty until Instance first runs, emptied again by the post routine.
std::unique_ptr<T_dlgGlobals> TheGlobals;

// File names are the position and the lower-case name with dashes, as
// scripts/make-icons.py writes them.
QString FileStem(int index, const QString& name)
{
    // Static so the pattern is compiled once; each run of characters other than lower-case letters
    // and digits becomes a single dash, so "Copy_clipboard" becomes "copy-clipboard" and
    // "input/output" becomes "input-output".
    static const QRegularExpression separators("[^a-z0-9]+");
    QString slug = name.toLower().replace(separators, "-");
    // The position is padded to at least two digits: index 13 with "Start transaction" gives
    // "13-start-transaction".
    return QString("%1-%2").arg(index, 2, 10, QChar('0')).arg(slug);
}

// Entries keep the order of names, so a picture's place in its list, its index here and the number
// in its file name are the same; index 0 of "sort" in folder "plan" gives
// ":/icons/plan/00-sort.svg".
QList<TImageList::Entry> Entries(const QString& folder, const QStringList& names)
{
    QList<TImageList::Entry> entries;
    for (int i = 0; i < names.size(); ++i)
        entries.append({names[i], ":/icons/" + folder + "/" + FileStem(i, names[i]) + ".svg"});
    return entries;
}

// Moving a name in any of these lists changes both the position windows ask for and the file name
// it is loaded from.
const QStringList TableNames{"table", "view", "sequence"};

const QStringList ConstraintNames{"none", "primary", "foreign", "multiple", "check", "unique"};

const QStringList ObjectNames{"function",      "procedure",   "package",    "package body",
                              "trigger",       "java source", "java class", "java data",
                              "java resource", "type",        "none"};

const QStringList PlanNames{"sort", "table", "index", "nested", "union", "filter", "join"};

const QStringList ParamTypeNames{"input", "output", "input/output", "result"};

// The last three names must stay the table-copy pictures, since PngEntries marks entries by their
// place at the end and not by name.
const QStringList PngNames{"Accept",
                           "Document",
                           "Create",
                           "Delete",
                           "Refresh",
                           "Rename",
                           "Open",
                           "Table",
                           "View",
                           "Sequence",
                           "System",
                           "Commit",
                           "Rollback",
                           "Start transaction",
                           "Cut",
                           "Copy",
                           "Format",
                           "Paste",
                           "Copy_clipboard",
                           "Copy_file",
                           "Window_vert",
                           "Window_min",
                           "Window_tile",
                           "Window_close",
                           "Window_cascade",
                           "Filter",
                           "Search",
                           "SelectAll",
                           "Whitespace",
                           "Brackets",
                           "Up Down",
                           "Stretch",
                           "Users",
                           "Synonyms",
                           "Sql editor",
                           "Sessions",
                           "Options",
                           "Jobs",
                           "Index",
                           "Constraints",
                           "Exit",
                           "Domains",
                           "DBLinks",
                           "Connect",
                           "Compile",
                           "Compile invalid",
                           "Undo",
                           "Redo",
                           "History",
                           "Objects",
                           "Dictionary",
                           "Folders",
                           "BDE",
                           "About",
                           "Help",
                           "Java",
                           "Case lower",
                           "Case upper",
                           "Case capitalize",
                           "Find",
                           "Replace",
                           "Find next",
                           "Tablespace",
                           "Clusters",
                           "Multi Lines",
                           "Execute",
                           "Execution plan",
                           "Save",
                           "On Off",
                           "Record Insert",
                           "Record Delete",
                           "Record Apply",
                           "Record Cancel",
                           "Record Refresh",
                           "Visible",
                           "ERD",
                           "TableCopyOne",
                           "TableCopyColumn",
                           "TableCopyRow"};

// The table-copy pictures sit on the window colour so they read as cells of a grid.
QList<TImageList::Entry> PngEntries()
{
    QList<TImageList::Entry> entries = Entries("list", PngNames);
    // Starts three from the end, marking "TableCopyOne", "TableCopyColumn" and "TableCopyRow"; a
    // name added after them would take the marking instead.
    for (int i = entries.size() - 3; i < entries.size(); ++i)
        entries[i].OnWindowColour = true;
    return entries;
}
} // namespace

// Each size is width then height of one picture, for example 8 by 13 for the constraint markers.
T_dlgGlobals::T_dlgGlobals()
    : ImageListTables(QSize(15, 12), Entries("tables", TableNames)),
      ImageListObjects(QSize(12, 12), Entries("objects", ObjectNames)),
      ImageListConstraints(QSize(8, 13), Entries("constraints", ConstraintNames)),
      ImageListExecutionPlan(QSize(13, 11), Entries("plan", PlanNames)),
      ImageListParamTypes(QSize(12, 12), Entries("params", ParamTypeNames)),
      PngImageList(QSize(16, 16), PngEntries())
{
}

T_dlgGlobals& T_dlgGlobals::Instance()
{
    // Only the first call builds; later calls return the same object until the post routine has
    // reset it.
    if (!TheGlobals) {
        // Runs before the constructor, because the entries name resource paths that must already
        // be registered.
        InitIconResources();
        TheGlobals.reset(new T_dlgGlobals);
        // Pictures must go before the application object that made them.
        qAddPostRoutine([] { TheGlobals.reset(); });
    }
    return *TheGlobals;
}
