#include "browser/TAddColumnStatement.h"

#include <algorithm>
#include <cctype>

#include <QString>

#include "dialects/ISQL.h"
#include "dialects/IdentifierQuoting.h"

namespace
{

AnsiString Trimmed(const AnsiString& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

AnsiString StringLiteral(const AnsiString& text)
{
    return "'" + DoubleQuotes(text, '\'') + "'";
}

AnsiString SizeClause(const TColumnEntries& entries)
{
    if (entries.Length.empty())
        return "";
    const AnsiString precision = entries.Precision.empty() ? "" : ", " + entries.Precision;
    return "(" + entries.Length + precision + ")";
}

AnsiString DefaultClause(const TColumnEntries& entries)
{
    if (entries.Default.empty())
        return "";
    if (TAddColumnStatement::IsCharacterType(entries.DataType))
        return "DEFAULT " + StringLiteral(entries.Default);
    return "DEFAULT " + entries.Default;
}

// MySQL takes a named check only as a constraint of the table: a second clause of the ALTER.
AnsiString CheckClause(const TColumnEntries& entries, ServerType server)
{
    if (Trimmed(entries.Condition).empty())
        return "";
    if (Trimmed(entries.ConstraintName).empty())
        return " CHECK(" + entries.Condition + ")";
    const AnsiString head = server == stype::MySQL ? ",\n ADD CONSTRAINT " : " CONSTRAINT ";
    return head + entries.ConstraintName + " CHECK(" + entries.Condition + ")";
}

// The text between a pair of identifier quotes the user typed around a name, its doubled
// closing quotes made single; "" when the text is not quoted so.
AnsiString Unquoted(const AnsiString& typed)
{
    static const char pairs[][2] = {{'"', '"'}, {'`', '`'}, {'[', ']'}};
    if (typed.size() < 2)
        return "";
    for (const auto& pair : pairs) {
        if (typed.front() != pair[0] || typed.back() != pair[1])
            continue;
        AnsiString name;
        const AnsiString inner = typed.substr(1, typed.size() - 2);
        for (size_t i = 0; i < inner.size(); ++i) {
            name += inner[i];
            if (inner[i] == pair[1] && i + 1 < inner.size() && inner[i + 1] == pair[1])
                ++i;
        }
        return name;
    }
    return "";
}

// Letters, digits, "_" and "$", not starting with a digit: a name the server folds.
bool IsBareWord(const AnsiString& typed)
{
    if (typed.empty() || std::isdigit(static_cast<unsigned char>(typed[0])))
        return false;
    return std::all_of(typed.begin(), typed.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '$'; });
}

} // namespace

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
    return lower.contains("text") || lower.contains("char");
}

AnsiString TAddColumnStatement::Build(ISQL& sql, ServerType server, const TColumnEntries& entries)
{
    if (entries.Column.empty())
        return "";
    const AnsiString notNull = entries.NotNull ? " NOT NULL" : "";
    const AnsiString comment =
        CommentForm(server) == TCommentForm::Inline && !entries.Comment.empty()
            ? " COMMENT " + StringLiteral(entries.Comment)
            : "";
    // A plain word goes in as typed, for the server to fold; anything else names exactly
    // the stored name, quoted once.
    const AnsiString column = IsPlainIdentifier(entries.Column, IdentifierCase::AsTyped)
                                  ? entries.Column
                                  : sql.QuoteSimpleName(StoredColumnName(server, entries.Column));
    return "ALTER TABLE " + sql.SchemaObjectName(entries.Table) + "\n ADD " + column + "\n " +
           entries.DataType + SizeClause(entries) + " " + DefaultClause(entries) + notNull +
           comment + CheckClause(entries, server) + ";";
}

AnsiString TAddColumnStatement::CommentStatement(ISQL& sql, ServerType server,
                                                 const TColumnEntries& entries)
{
    if (entries.Comment.empty() || CommentForm(server) != TCommentForm::Statement)
        return "";
    return sql.CommentColumnSQL(entries.Table, StoredColumnName(server, entries.Column),
                                entries.Comment);
}

AnsiString TAddColumnStatement::StoredColumnName(ServerType server, const AnsiString& typed)
{
    if (const AnsiString unquoted = Unquoted(typed); !unquoted.empty())
        return unquoted;
    if (!IsBareWord(typed))
        return typed;
    const QString name = QString::fromStdString(typed);
    switch (server) {
    case stype::Oracle:
    case stype::DB2:
    case stype::Firebird:
        return name.toUpper().toStdString();
    case stype::PostgreSQL:
        return name.toLower().toStdString();
    default:
        return typed;
    }
}

AnsiString TAddColumnStatement::SuggestConstraintName(const AnsiString& table,
                                                      const AnsiString& column)
{
    const size_t dot = table.find('.');
    const AnsiString base = dot == AnsiString::npos ? table : table.substr(dot + 1);
    return base + "_" + column + "_CHK";
}
