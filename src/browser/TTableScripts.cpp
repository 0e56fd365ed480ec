#include "browser/TTableScripts.h"

#include <algorithm>
#include <cctype>

#include <QString>
#include <QStringList>

#include "browser/TAddColumnStatement.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStringLiteral.h"
#include "core/text/TextRoutines.h"
#include "dialects/ISQL.h"
#include "dialects/TRowLocator.h"

namespace
{

std::vector<AnsiString> SplitList(const AnsiString& listed)
{
    std::vector<AnsiString> names;
    for (const QString& name : QString::fromStdString(listed).split(',', Qt::SkipEmptyParts))
        names.push_back(name.trimmed().toStdString());
    return names;
}

template <class Item, class Text>
AnsiString Joined(const std::vector<Item>& items, const AnsiString& separator, Text&& text)
{
    AnsiString joined;
    for (std::size_t i = 0; i < items.size(); ++i)
        joined += (i ? separator : AnsiString()) + text(items[i]);
    return joined;
}

} // namespace

TTableScripts::TTableScripts(ISQL& sql, ServerType server, const TScriptTable& table)
    : sql_(sql), server_(server), table_(table)
{
}

AnsiString TTableScripts::ParameterName(const AnsiString& column)
{
    AnsiString name = column;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            c = '_';
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        name = "p" + name;
    return name;
}

AnsiString TTableScripts::Table() const
{
    return sql_.SchemaObjectName(table_.Name);
}

AnsiString TTableScripts::Column(const AnsiString& name) const
{
    return sql_.QuoteSimpleName(name);
}

AnsiString TTableScripts::ColumnList(const AnsiString& listed) const
{
    return Joined(SplitList(listed), ", ", [&](const AnsiString& name) { return Column(name); });
}

AnsiString TTableScripts::Select() const
{
    return "select " +
           Joined(table_.Columns, ", ", [&](const auto& column) { return Column(column.Name); }) +
           "\nfrom " + Table();
}

AnsiString TTableScripts::Insert() const
{
    return "insert into " + Table() + " (" +
           Joined(table_.Columns, ", ", [&](const auto& column) { return Column(column.Name); }) +
           ")\nvalues (" +
           Joined(table_.Columns, ", ",
                  [&](const auto& column) { return ":" + ParameterName(column.Name); }) +
           ");";
}

AnsiString TTableScripts::Update() const
{
    return "update " + Table() + " set\n  " +
           Joined(table_.Columns, ",\n  ",
                  [&](const auto& column) {
                      return Column(column.Name) + " = :" + ParameterName(column.Name);
                  }) +
           "\nwhere " + KeyCondition() + ";";
}

AnsiString TTableScripts::Delete() const
{
    return "delete from " + Table() + "\nwhere " + KeyCondition() + ";";
}

// A script has no row: a unique key finds one only where its columns cannot be NULL.
AnsiString TTableScripts::KeyCondition() const
{
    const TRowLocator locator = TRowLocator::ForTable(sql_, table_);
    return locator.Condition(
        locator.KeyFor([](const TRowLocator::TColumn& column) { return column.NotNull; }),
        [](const TRowLocator::TColumn& column) { return ":" + ParameterName(column.Name); },
        "\n  and ");
}

AnsiString TTableScripts::Create() const
{
    AnsiString text = CreateTable();
    for (const bool references : {false, true})
        for (const AnsiString& statement : ConstraintStatements(references))
            text += "\n" + statement;
    for (const AnsiString& statement : IndexStatements())
        text += "\n" + statement;
    return text;
}

AnsiString TTableScripts::CreateTable() const
{
    return "create table " + Table() + "\n(" +
           Joined(table_.Columns, ",",
                  [&](const auto& column) {
                      return "\n " + ColumnDefinition(column, server_ != stype::MySQL);
                  }) +
           "\n);";
}

AnsiString TTableScripts::ColumnDefinition(const TScriptTable::TColumn& column, bool identity) const
{
    return Column(column.Name) + " " + ColumnType(column.Type) + DefaultClause(column) +
           (identity && !column.Identity.empty() ? " " + column.Identity : "") +
           (column.NotNull ? " not null" : "");
}

// MySQL refuses an auto-increment column that is not the first column of a key, so the
// column gets its numbering once the keys are there.
std::vector<AnsiString> TTableScripts::AutoIncrementStatements() const
{
    std::vector<AnsiString> statements;
    if (server_ == stype::MySQL)
        for (const auto& column : table_.Columns)
            if (!column.Identity.empty())
                statements.push_back("alter table " + Table() + "\n  modify " +
                                     ColumnDefinition(column, true) + ";");
    return statements;
}

std::vector<AnsiString> TTableScripts::ConstraintStatements(bool references) const
{
    std::vector<AnsiString> statements;
    for (const auto& constraint : table_.Constraints) {
        if ((constraint.Letter == "R") != references)
            continue;
        const AnsiString clause = ConstraintClause(constraint);
        if (!clause.empty())
            statements.push_back("alter table " + Table() + "\n  add" + ConstraintName(constraint) +
                                 clause + ";");
    }
    if (!references)
        for (const AnsiString& statement : AutoIncrementStatements())
            statements.push_back(statement);
    return statements;
}

std::vector<AnsiString> TTableScripts::IndexStatements() const
{
    std::vector<AnsiString> statements;
    for (const auto& index : table_.Indexes)
        if (!IsKeysOwnIndex(index))
            statements.push_back(IndexStatement(index));
    return statements;
}

// Firebird keeps a whole index in one order: a descending one is made so, its columns bare.
AnsiString TTableScripts::IndexStatement(const TScriptTable::TIndex& index) const
{
    const std::vector<TIndexColumn> columns = IndexColumns(index.Columns);
    const bool descendingIndex =
        server_ == stype::Firebird && !columns.empty() &&
        std::all_of(columns.begin(), columns.end(),
                    [](const TIndexColumn& column) { return column.Descending; });
    const AnsiString list = Joined(columns, ", ", [&](const TIndexColumn& column) {
        return Column(column.Name) + (column.Descending && !descendingIndex ? " DESC" : "");
    });
    return AnsiString("create ") + (IsUniqueIndex(index.Type) ? "unique " : "") +
           (descendingIndex ? "descending " : "") + "index " + Column(index.Name) + " on " +
           Table() + " (" + list + ");";
}

std::vector<TTableScripts::TIndexColumn> TTableScripts::IndexColumns(const AnsiString& listed) const
{
    const auto isColumn = [&](const AnsiString& name) {
        return std::any_of(table_.Columns.begin(), table_.Columns.end(),
                           [&](const auto& column) { return column.Name == name; });
    };
    static const AnsiString Descending = " DESC";
    std::vector<TIndexColumn> columns;
    for (const AnsiString& piece : SplitList(listed)) {
        const AnsiString stem =
            piece.substr(0, piece.size() - std::min(piece.size(), Descending.size()));
        if (!isColumn(piece) && piece.ends_with(Descending) && isColumn(stem))
            columns.push_back({stem, true});
        else
            columns.push_back({piece, false});
    }
    return columns;
}

// MySQL's primary key is always named PRIMARY, a name it refuses to be given. Names Firebird
// (INTEG_n) and Oracle (SYS_Cn) gave unnamed constraints are left for the server to give
// again: in another database the same number may already name a NOT NULL constraint.
AnsiString TTableScripts::ConstraintName(const TScriptTable::TConstraint& constraint) const
{
    if (server_ == stype::MySQL && constraint.Letter == "P")
        return "";
    if ((server_ == stype::Firebird && constraint.Name.starts_with("INTEG_")) ||
        (server_ == stype::Oracle && constraint.Name.starts_with("SYS_C")))
        return "";
    return " constraint " + Column(constraint.Name);
}

// PostgreSQL lists an array column by its array type's own name with the brackets after it
// and the modifier last ("_int4[]", "_varchar[](20)"); a table is created with the element
// type: "int4[]", "varchar(20)[]".
AnsiString TTableScripts::ColumnType(const AnsiString& listed) const
{
    const std::size_t brackets = listed.find("[]");
    if (server_ != stype::PostgreSQL || !listed.starts_with("_") || brackets == AnsiString::npos)
        return listed;
    return listed.substr(1, brackets - 1) + listed.substr(brackets + 2) + "[]";
}

// MySQL lists a character column's default as the bare value, the others as an expression.
AnsiString TTableScripts::DefaultClause(const TScriptTable::TColumn& column) const
{
    if (column.Default.empty())
        return "";
    if (server_ == stype::MySQL && TAddColumnStatement::IsCharacterType(column.Type))
        return " default " + TStringLiteral::Of(column.Default, SQLSyntaxOf(server_));
    return " default " + ForScript(column.Default);
}

// A script is read as a session with the server's defaults reads text, whatever the session
// the catalog was read on did.
AnsiString TTableScripts::ForScript(const AnsiString& expression) const
{
    return TStringLiteral::Restated(expression, sql_.CatalogTextReading(), SQLSyntaxOf(server_));
}

// What follows "add constraint name"; empty for a constraint the script leaves out: a check
// that only says NOT NULL (the column says it already) or one of a kind it does not know.
AnsiString TTableScripts::ConstraintClause(const TScriptTable::TConstraint& constraint) const
{
    const AnsiString rule = UpperCase(constraint.DeleteRule);
    const AnsiString onDelete =
        rule == "CASCADE" || rule == "C" ? "\n  on delete cascade" : AnsiString();
    if (constraint.Letter == "P")
        return " primary key (" + ColumnList(constraint.Columns) + ")" +
               (server_ == stype::Oracle ? "\n  using index" : "");
    if (constraint.Letter == "U")
        return " unique (" + ColumnList(constraint.Columns) + ")";
    if (constraint.Letter == "R")
        return " foreign key (" + ColumnList(constraint.Columns) + ")\n  references " +
               sql_.SchemaObjectName(constraint.ReferencedTable) + " (" +
               ColumnList(constraint.ReferencedColumns) + ")" + onDelete;
    if (constraint.Letter == "C" &&
        UpperCase(constraint.Condition).find("NOT NULL") == AnsiString::npos) {
        const AnsiString condition = ForScript(constraint.Condition);
        const bool worded = UpperCase(condition).starts_with("CHECK");
        return "\n  " + (worded ? condition : "check (" + condition + ")");
    }
    return "";
}

bool TTableScripts::IsKeysOwnIndex(const TScriptTable::TIndex& index) const
{
    // Firebird names the indexes of unnamed keys itself, and only there "RDB$" begins a name.
    if (server_ == stype::Firebird && index.Name.starts_with("RDB$"))
        return true;
    for (const auto& constraint : table_.Constraints) {
        if (constraint.Name == index.Name)
            return true;
        if ((constraint.Letter == "P" || constraint.Letter == "U") &&
            SplitList(constraint.Columns) == SplitList(index.Columns))
            return true;
    }
    return false;
}

// Each dialect words the index type its own way: "unique", "Unique", " UNIQUE", "Y".
bool TTableScripts::IsUniqueIndex(const AnsiString& type)
{
    const AnsiString upper = UpperCase(type);
    return upper == "Y" || upper.find("UNIQUE") != AnsiString::npos;
}
