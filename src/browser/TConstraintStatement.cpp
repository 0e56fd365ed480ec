/*
 * Composes the constraint dialog's ALTER TABLE ... ADD statement. The helpers quote column lists,
 * turn blanks and dots into underscores for suggested names, and decide whether the entries lack
 * what the constraint's kind needs. When they do, Build returns empty. Otherwise it writes the
 * optional CONSTRAINT name, the kind's clause, the delete rule of a foreign key, and the
 * deferrable clause on servers that take it, then ends with a semicolon.
 */
#include "browser/TConstraintStatement.h"

#include <QString>

#include "browser/TTypedName.h"
#include "dialects/ISQL.h"

namespace
{

AnsiString Names(ISQL& sql, const std::vector<AnsiString>& columns)
{
    AnsiString list;
    for (const AnsiString& column : columns)
        list += (list.empty() ? "" : ", ") + sql.QuoteSimpleName(column);
    return list;
}

AnsiString Underscored(AnsiString name)
{
    for (char& c : name)
        if (c == ' ' || c == '.')
            c = '_';
    return name;
}

bool LacksColumns(const TConstraintEntries& entries)
{
    switch (entries.Kind) {
    case TConstraintKind::Check:
        // A check needs only a condition that is not all blanks; its Columns are not looked at.
        return QString::fromStdString(entries.Check).trimmed().isEmpty();
    case TConstraintKind::ForeignKey:
        return entries.Columns.empty() || entries.RefColumns.empty() || entries.RefTable.empty();
    default:
        return entries.Columns.empty();
    }
}

} // namespace

bool TConstraintStatement::TakesDeferrable(ServerType server)
{
    return server == stype::Oracle || server == stype::PostgreSQL;
}

AnsiString TConstraintStatement::Build(ISQL& sql, ServerType server,
                                       const TConstraintEntries& entries)
{
    if (entries.Table.empty() || LacksColumns(entries))
        return "";
    const AnsiString name =
        entries.Name.empty() ? ""
                             : "CONSTRAINT " + TTypedName::InStatement(sql, server, entries.Name);
    const AnsiString head = "ALTER TABLE " + sql.SchemaObjectName(entries.Table) + "\n ADD " + name;
    const AnsiString columns = "(" + Names(sql, entries.Columns) + ")";
    AnsiString text;
    switch (entries.Kind) {
    case TConstraintKind::ForeignKey:
        text = head + "\n FOREIGN KEY " + columns + "\n REFERENCES " +
               sql.SchemaObjectName(entries.RefTable) + " (" + Names(sql, entries.RefColumns) + ")";
        if (!entries.DeleteRule.empty())
            text += "\n ON DELETE " + entries.DeleteRule;
        break;
    case TConstraintKind::PrimaryKey:
        text = head + "\n PRIMARY KEY " + columns;
        break;
    case TConstraintKind::Check:
        text = head + "\n CHECK (" + entries.Check + ")";
        break;
    case TConstraintKind::Unique:
        text = head + "\n UNIQUE " + columns;
        break;
    }
    // Only Oracle and PostgreSQL get this clause; elsewhere a Deferrable entry is dropped. For
    // example, DEFERRED gives "INITIALLY DEFERRED DEFERRABLE".
    if (!entries.Deferrable.empty() && TakesDeferrable(server))
        text += "\n INITIALLY " + entries.Deferrable + " DEFERRABLE";
    return text + ";";
}

AnsiString TConstraintStatement::SuggestName(TConstraintKind kind, const AnsiString& table,
                                             const AnsiString& refTable)
{
    const AnsiString tbl = Underscored(table);
    switch (kind) {
    case TConstraintKind::ForeignKey:
        // For example, table "my schema.orders" with refTable "customers" gives
        // my_schema_orders_customers_FK.
        return tbl + "_" + Underscored(refTable) + "_FK";
    case TConstraintKind::PrimaryKey:
        return tbl + "_PK";
    case TConstraintKind::Check:
        return tbl + "_CHK";
    default:
        return tbl + "_UQ";
    }
}
