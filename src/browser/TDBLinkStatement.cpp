/*
 * Composes Oracle's CREATE DATABASE LINK in two steps. Masked writes the statement with a
 * placeholder where each password goes, and Unmasked later swaps each placeholder for its password
 * in double quotes. Names are quoted part by part through the object list's typed-name rule, and
 * the host goes in as a string literal.
 */
#include "browser/TDBLinkStatement.h"

#include <QString>

#include "browser/TObjectListStatements.h"
#include "core/Exception.h"
#include "dialects/ISQL.h"
#include "dialects/IdentifierQuoting.h"

namespace
{

// A link's name may carry its domain ("SALES.EXAMPLE.COM"): each part is a name of its own.
AnsiString LinkName(ISQL& sql, const AnsiString& name)
{
    AnsiString written;
    size_t start = 0;
    // Splits at each dot, so "a.b.c" is written as three names joined by dots. For the last part
    // the dot is npos, so substr takes the rest of the text.
    for (size_t dot = name.find('.');; dot = name.find('.', start)) {
        written += TObjectListStatements::TypedName(sql, name.substr(start, dot - start));
        if (dot == AnsiString::npos)
            return written;
        written += ".";
        start = dot + 1;
    }
}

// Passwords are quoted so that any character the user typed stays part of them.
AnsiString QuotedPassword(const AnsiString& password)
{
    return "\"" + DoubleQuotes(password, '"') + "\"";
}

void Replace(AnsiString& text, const AnsiString& mask, const AnsiString& value)
{
    // The search resumes after the inserted value, so a password that itself contains the mask is
    // not replaced again.
    for (size_t at = text.find(mask); at != AnsiString::npos;
         at = text.find(mask, at + value.size()))
        text.replace(at, mask.size(), value);
}

} // namespace

AnsiString TDBLinkStatement::Masked(ISQL& sql, ServerType server, const TDBLinkEntries& entries)
{
    if (server != stype::Oracle)
        throw Exception("Database links are made on Oracle servers only.");
    if (entries.Name.empty())
        throw Exception("Please type the name of the database link.");
    AnsiString text = AnsiString("CREATE ") + (entries.Shared ? "SHARED " : "") +
                      (entries.Public ? "PUBLIC " : "") + "DATABASE LINK " +
                      LinkName(sql, entries.Name);
    if (entries.Connect)
        text += entries.CurrentUser
                    ? "\n  CONNECT TO CURRENT_USER"
                    : "\n  CONNECT TO " + TObjectListStatements::TypedName(sql, entries.User) +
                          " IDENTIFIED BY " + ConnectMask;
    // AUTHENTICATED BY is written only for a shared link; the Authenticated box is ignored
    // otherwise.
    if (entries.Shared && entries.Authenticated)
        text += "\n  AUTHENTICATED BY " + TObjectListStatements::TypedName(sql, entries.AuthUser) +
                " IDENTIFIED BY " + AuthenticationMask;
    // A host made only of blanks counts as none.
    if (!QString::fromStdString(entries.Host).trimmed().isEmpty())
        text += "\n  USING " + sql.StringLiteral(entries.Host);
    return text;
}

AnsiString TDBLinkStatement::Unmasked(const AnsiString& text, const TDBLinkEntries& entries)
{
    AnsiString run = text;
    Replace(run, ConnectMask, QuotedPassword(entries.Password));
    Replace(run, AuthenticationMask, QuotedPassword(entries.AuthPassword));
    return run;
}
