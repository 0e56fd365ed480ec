/*
 * Turns one edit of the columns grid into one statement. MySQL hands the whole edit to the
 * dialect, and a comment goes to the dialect's comment statement. PostgreSQL, Firebird and SQL
 * Server get ALTER COLUMN with the ending from AlterColumn, and the other servers get MODIFY with
 * the ending from Modify.
 */
#include "browser/TColumnChange.h"

#include "dialects/ISQL.h"

AnsiString TColumnChange::Statement(ISQL& sql, ServerType server, const AnsiString& table,
                                    const TColumnEdit& edit)
{
    // MySQL is tested before the comment case, so on MySQL a comment edit also goes through
    // ModifyColumnSQL.
    if (server == stype::MySQL)
        return sql.ModifyColumnSQL(table, edit);
    if (edit.Property == TColumnProperty::Comment)
        return sql.CommentColumnSQL(table, edit.Column, edit.Text);
    const AnsiString head = "ALTER TABLE " + sql.SchemaObjectName(table);
    const AnsiString column = sql.QuoteSimpleName(edit.Column);
    switch (server) {
    case stype::PostgreSQL:
    case stype::Firebird:
    case stype::MSSQL: {
        const AnsiString change = AlterColumn(server, edit);
        // An empty ending from AlterColumn, such as SQL Server's default change, makes the whole
        // statement empty rather than a bare ALTER COLUMN.
        return change.empty() ? "" : head + " ALTER COLUMN " + column + change;
    }
    default:
        return head + " MODIFY " + column + Modify(edit);
    }
}

// What follows "ALTER COLUMN name".
AnsiString TColumnChange::AlterColumn(ServerType server, const TColumnEdit& edit)
{
    const bool mssql = server == stype::MSSQL;
    switch (edit.Property) {
    case TColumnProperty::Type:
        return (mssql ? " " : " TYPE ") + edit.Text;
    case TColumnProperty::NotNull:
        if (mssql)
            return " " + edit.CurrentType + (edit.NotNull ? " NOT NULL" : " NULL");
        return edit.NotNull ? " SET NOT NULL" : " DROP NOT NULL";
    case TColumnProperty::Default:
        if (mssql)
            return "";
        return edit.Text.empty() ? " DROP DEFAULT" : " SET DEFAULT " + edit.Text;
    default:
        return "";
    }
}

// What follows "MODIFY name".
AnsiString TColumnChange::Modify(const TColumnEdit& edit)
{
    switch (edit.Property) {
    case TColumnProperty::Type:
        return " " + edit.Text;
    case TColumnProperty::NotNull:
        return edit.NotNull ? " NOT NULL" : " NULL";
    default:
        return " DEFAULT " + (edit.Text.empty() ? AnsiString("NULL") : edit.Text);
    }
}
