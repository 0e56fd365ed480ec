/*
 * Builds the add-table dialog's CREATE TABLE. Each named column becomes one line of name, type,
 * optional DEFAULT and NOT NULL, and the key columns are collected into a closing PRIMARY KEY
 * clause.
 */
#include "browser/TCreateTableStatement.h"

#include "browser/TTypedName.h"
#include "core/Exception.h"

AnsiString TCreateTableStatement::Build(ISQL& sql, ServerType server, const AnsiString& table,
                                        const std::vector<TNewColumn>& columns)
{
    AnsiString body;
    AnsiString key;
    for (const TNewColumn& column : columns) {
        if (column.Name.empty())
            continue;
        const AnsiString name = TTypedName::InStatement(sql, server, column.Name);
        if (column.Type.empty())
            throw Exception("The column " + column.Name + " has no type.");
        body += (body.empty() ? "\n  " : ",\n  ") + name + " " + column.Type;
        if (!column.Default.empty())
            body += " DEFAULT " + column.Default;
        if (column.NotNull || column.PrimaryKey)
            body += " NOT NULL";
        if (column.PrimaryKey)
            key += (key.empty() ? "" : ", ") + name;
    }
    if (table.empty() || body.empty())
        return "";
    if (!key.empty())
        body += ",\n  PRIMARY KEY (" + key + ")";
    return "CREATE TABLE " + TTypedName::NewObject(sql, server, table) + " (" + body + "\n)";
}
