#include "childwin/TStatementRules.h"

#include <initializer_list>
#include <regex>

#include "core/client/TStatementReach.h"
#include "core/text/TextRoutines.h"

namespace
{

bool StartsWithAny(const AnsiString& lower, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (lower.starts_with(word))
            return true;
    return false;
}

} // namespace

bool TStatementRules::ChangesData(const AnsiString& text, ServerType server)
{
    return TStatementReach(text, SQLSyntaxOf(server)).ChangesData();
}

bool TStatementRules::OpensResultSet(const AnsiString& lower, ServerType server)
{
    if (StartsWithAny(lower, {"select", "with"}))
        return true;
    switch (server) {
    case stype::MySQL:
        return StartsWithAny(lower, {"show", "mysqlshow", "explain", "describe"});
    case stype::PostgreSQL:
        return StartsWithAny(lower, {"explain"});
    case stype::DB2:
        return StartsWithAny(lower, {"values"});
    default:
        return false;
    }
}

bool TStatementRules::AsksBeforeRun(const AnsiString& lower)
{
    return StartsWithAny(lower, {"create", "drop", "alter"});
}

bool TStatementRules::CommitsAtOnce(const AnsiString& lower)
{
    return StartsWithAny(lower, {"create", "drop", "alter", "backup", "restore", "call"});
}

AnsiString TStatementRules::AcceptQueryQuestion(const AnsiString& text)
{
    AnsiString shown = TrimLineBreaks(CollapseSpaces(text));
    if (shown.size() > 254)
        shown = shown.substr(0, 251) + " ...";
    return "Do you accept the given query\n\n\"" + shown + "\"?";
}

AnsiString TStatementRules::RowsQuestion(int rows)
{
    return std::to_string(rows) + " row" + (rows > 1 ? "s" : "") +
           " will be affected.\nDo you accept?";
}

AnsiString TStatementRules::MultiQuestion(int count)
{
    return std::to_string(count) + " queries will be proceeded.\nDo you accept?";
}

AnsiString TStatementRules::RowsAffectedStatus(int rows)
{
    return std::to_string(rows) + " row(s) were affected.";
}

AnsiString TStatementRules::ElapsedText(std::int64_t milliseconds)
{
    AnsiString fraction = std::to_string(milliseconds % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return "Time: " + std::to_string(milliseconds / 1000) + "." + fraction + " sec";
}

TStatementRules::TSavepointSQL TStatementRules::SavepointSQL(ServerType server)
{
    const AnsiString n = "quendralith_run";
    switch (server) {
    case stype::MSSQL:
        return {"SAVE TRANSACTION " + n, "ROLLBACK TRANSACTION " + n, ""};
    case stype::Oracle:
        return {"SAVEPOINT " + n, "ROLLBACK TO SAVEPOINT " + n, ""};
    case stype::DB2:
        return {"SAVEPOINT " + n + " ON ROLLBACK RETAIN CURSORS", "ROLLBACK TO SAVEPOINT " + n,
                "RELEASE SAVEPOINT " + n};
    default:
        return {"SAVEPOINT " + n, "ROLLBACK TO SAVEPOINT " + n, "RELEASE SAVEPOINT " + n};
    }
}

AnsiString TStatementRules::WithEditorLines(const AnsiString& message,
                                            const std::function<int(int)>& editorLine)
{
    static const std::regex lineNumber(R"(\b(line )(\d{1,9}))", std::regex::icase);
    AnsiString result;
    auto rest = message.cbegin();
    for (std::sregex_iterator match(message.begin(), message.end(), lineNumber), end; match != end;
         ++match) {
        result.append(rest, (*match)[2].first);
        result += std::to_string(editorLine(std::stoi((*match)[2].str())));
        rest = (*match)[2].second;
    }
    result.append(rest, message.cend());
    return result;
}
