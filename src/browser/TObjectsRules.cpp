/*
 * Implements the stored objects window's rules as functions of their arguments alone, with no
 * widget state. The window passes in prompt answers, object kinds, names and server types. It gets
 * back a change decision, question text, whether a command applies, or the list column to read a
 * source by. RowsText turns a call's result set into log lines.
 */
#include "browser/TObjectsRules.h"

#include <QString>

#include "childwin/TResultsGrid.h"
#include "core/client/TCallRows.h"
#include "core/data/TCellText.h"

TObjectsRules::TChange TObjectsRules::ChangeOf(IUserPrompt::TChoice choice)
{
    switch (choice) {
    case IUserPrompt::TChoice::Yes:
        return TChange::Compile;
    case IUserPrompt::TChoice::No:
        return TChange::Discard;
    default:
        return TChange::KeepEditing;
    }
}

AnsiString TObjectsRules::DropQuestion(ObjectKind kind, const AnsiString& name)
{
    return "Are you sure you want to drop the \n" + ObjectKindName(kind) + " " + name + "?";
}

AnsiString TObjectsRules::PackagePart(const AnsiString& name)
{
    // With no dot, find gives npos and substr keeps the whole name: "PKG.PROC" gives "PKG", and
    // "PKG" stays "PKG".
    return name.substr(0, name.find('.'));
}

bool TObjectsRules::CanExecute(bool valid, ObjectKind kind)
{
    return valid && kind != okPackage && kind != okPackageBody && kind != okTrigger;
}

bool TObjectsRules::KeepsSource(ServerType server, ObjectKind kind, ObjectKind previousKind,
                                const AnsiString& name, const AnsiString& previousName)
{
    // Both kinds must match, so moving between a package and its body reloads the text. Moving
    // from "PKG.A" to "PKG.B" as packages keeps it.
    return server == stype::Oracle && (kind == okPackage || kind == okPackageBody) &&
           kind == previousKind && PackagePart(name) == PackagePart(previousName);
}

int TObjectsRules::SourceIdColumn(ServerType server)
{
    return server == stype::PostgreSQL || server == stype::DB2 ? 2 : 0;
}

AnsiString TObjectsRules::CompileHeader(const AnsiString& name)
{
    return "Compilation of " + name + "...";
}

// Compared as QString, so the case-insensitive test covers letters beyond ASCII. "foo" matches
// "FOO" and "Foo(INTEGER)" but not "foobar".
bool TObjectsRules::ListedAs(const AnsiString& typed, const AnsiString& listed)
{
    const QString name = QString::fromStdString(typed);
    const QString shown = QString::fromStdString(listed);
    return shown.compare(name, Qt::CaseInsensitive) == 0 ||
           shown.startsWith(name + "(", Qt::CaseInsensitive);
}

std::vector<AnsiString> TObjectsRules::RowsText(const TCallRows& rows)
{
    // Joins one line's cells by TAB, taking each cell's text by index from the function given, so
    // the header and the rows share it.
    const auto line = [](const auto& cells, const auto& text) {
        AnsiString joined;
        for (std::size_t i = 0; i < cells.size(); ++i)
            joined += (i ? "\t" : "") + text(i);
        return joined;
    };
    std::vector<AnsiString> lines{
        line(rows.Columns, [&](std::size_t i) { return rows.Columns[i].Name; })};
    for (const auto& row : rows.Rows)
        lines.push_back(line(row, [&](std::size_t i) -> AnsiString {
            // A cell with no value is NULL and shows the grid's NULL text.
            if (!row[i])
                return TResultsGrid::NullText;
            return rows.Columns[i].Type == ftBlob ? TCellText::BinaryToDisplay(*row[i]) : *row[i];
        }));
    // A count of zero or less adds no line.
    if (rows.More > 0)
        lines.push_back("(" + std::to_string(rows.More) + " more rows not shown)");
    return lines;
}
