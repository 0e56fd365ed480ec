/*
 * Builds the SQL text that adds one column to a table, shaped for each server type. Build makes
 * the ALTER statement with its size, default, not-null, inline comment and check parts.
 * CommentStatement gives a separate comment statement for servers that need one. CommentForm
 * decides which of the two carries the comment, and CommentStatement uses the stored column name.
 */
#include "browser/TAddColumnStatement.h"

#include <QString>

#include "browser/TTypedName.h"
#include "dialects/ISQL.h"

namespace
{

AnsiString Trimmed(const AnsiString& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

// The size part appears only when a length is given. Length "10" with precision "2" gives "(10,
// 2)"; a precision without a length gives nothing.
AnsiString SizeClause(const TColumnEntries& entries)
{
    if (entries.Length.empty())
        return "";
    const AnsiString precision = entries.Precision.empty() ? "" : ", " + entries.Precision;
    return "(" + entries.Length + precision + ")";
}

AnsiString DefaultClause(ISQL& sql, const TColumnEntries& entries)
{
    if (entries.Default.empty())
        return "";
    // Character types get their default quoted by the dialect; any other type has its default text
    // inserted as typed.
    if (TAddColumnStatement::IsCharacterType(entries.DataType))
        return "DEFAULT " + sql.StringLiteral(entries.Default);
    return "DEFAULT " + entries.Default;
}

// MySQL takes a named check only as a constraint of the table: a second clause of the ALTER.
AnsiString CheckClause(const TColumnEntries& entries, ServerType server)
{
    // A condition of only whitespace adds no check. A blank name gives an unnamed inline CHECK.
    if (Trimmed(entries.Condition).empty())
        return "";
    if (Trimmed(entries.ConstraintName).empty())
        return " CHECK(" + entries.Condition + ")";
    const AnsiString head = server == stype::MySQL ? ",\n ADD CONSTRAINT " : " CONSTRAINT ";
    return head + entries.ConstraintName + " CHECK(" + entries.Condition + ")";
}

} // namespace

// MSSQL takes no comment, MySQL takes it inside the ALTER, and every other server takes a separate
// statement.
TCommentForm TAddColumnStatement::CommentForm(ServerType server)
{
    if (server == stype::MSSQL)
        return TCommentForm::None;
    if (server == stype::MySQL)
        return TCommentForm::Inline;
    return TCommentForm::Statement;
}

bool TAddColumnStatement::IsCharacterType(const AnsiString& type)
{
    const QString lower = QString::fromStdString(type).toLower();
    // The match is a case-insensitive substring test, so "VARCHAR2" and "ntext" both count.
    return lower.contains("text") || lower.contains("char");
}

AnsiString TAddColumnStatement::Build(ISQL& sql, ServerType server, const TColumnEntries& entries)
{
    if (entries.Column.empty())
        return "";
    const AnsiString notNull = entries.NotNull ? " NOT NULL" : "";
    const AnsiString comment =
        CommentForm(server) == TCommentForm::Inline && !entries.Comment.empty()
            ? " COMMENT " + sql.StringLiteral(entries.Comment)
            : "";
    const AnsiString column = TTypedName::InStatement(sql, server, entries.Column);
    // For example, with MySQL, type varchar, length 20, default x, not null, comment hi and check
    // ck on c>0, this gives "ALTER TABLE <table>\n ADD <column>\n varchar(20) DEFAULT <literal x>
    // NOT NULL COMMENT <literal hi>,\n ADD CONSTRAINT ck CHECK(c>0);".
    return "ALTER TABLE " + sql.SchemaObjectName(entries.Table) + "\n ADD " + column + "\n " +
           entries.DataType + SizeClause(entries) + " " + DefaultClause(sql, entries) + notNull +
           comment + CheckClause(entries, server) + ";";
}

AnsiString TAddColumnStatement::CommentStatement(ISQL& sql, ServerType server,
                                                 const TColumnEntries& entries)
{
    if (entries.Comment.empty() || CommentForm(server) != TCommentForm::Statement)
        return "";
    // The comment statement uses the column name as the server stores it, not as typed.
    return sql.CommentColumnSQL(entries.Table, StoredColumnName(server, entries.Column),
                                entries.Comment);
}

AnsiString TAddColumnStatement::StoredColumnName(ServerType server, const AnsiString& typed)
{
    return TTypedName::Stored(server, typed);
}

AnsiString TAddColumnStatement::SuggestConstraintName(const AnsiString& table,
                                                      const AnsiString& column)
{
    // Only the text up to the first dot is dropped. "dbo.orders" with column "qty" gives
    // "orders_qty_CHK", and a table name without a dot is used whole.
    const size_t dot = table.find('.');
    const AnsiString base = dot == AnsiString::npos ? table : table.substr(dot + 1);
    return base + "_" + column + "_CHK";
}
