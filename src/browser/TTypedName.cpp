#include "browser/TTypedName.h"

#include <algorithm>
#include <cctype>

#include <QString>

#include "dialects/ISQL.h"
#include "dialects/IdentifierQuoting.h"

namespace
{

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

AnsiString TTypedName::InStatement(ISQL& sql, ServerType server, const AnsiString& typed)
{
    if (IsPlainIdentifier(typed, IdentifierCase::AsTyped, sql.ReservedWords))
        return typed;
    return sql.QuoteSimpleName(Stored(server, typed));
}

AnsiString TTypedName::NewObject(ISQL& sql, ServerType server, const AnsiString& typed)
{
    return sql.NewObjectName(InStatement(sql, server, typed));
}

AnsiString TTypedName::Stored(ServerType server, const AnsiString& typed)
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
