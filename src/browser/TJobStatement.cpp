/*
 * Builds the Oracle DBMS_JOB call for the job dialog. Build checks the server and the code,
 * flattens the code to one line and makes it a literal. It then adds the first run's date and the
 * interval, which is itself text inside a quoted argument. The helpers turn the repeat choice into
 * that text and check a typed job number. Problems raise Exception, or EInformation when the code
 * is missing.
 */
#include "browser/TJobStatement.h"

#include <QString>

#include "core/EInformation.h"
#include "core/Exception.h"
#include "core/text/TextRoutines.h"

namespace
{

// Trimming comes first, then every line break becomes a blank, so the literal holds a single line.
AnsiString SingleLine(const AnsiString& code)
{
    return QString::fromStdString(code)
        .trimmed()
        .replace("\r\n", " ")
        .replace('\n', " ")
        .toStdString();
}

// Date arithmetic here counts in days, so each unit becomes a factor on the count: 3 hour(s) gives
// SYSDATE + 3/24. Day(s) and any unknown text add nothing.
AnsiString UnitFactor(const AnsiString& unit)
{
    if (unit == "week(s)")
        return "*7";
    if (unit == "hour(s)")
        return "/24";
    if (unit == "minute(s)")
        return "/24/60";
    if (unit == "second(s)")
        return "/24/60/60";
    return "";
}

AnsiString Interval(const TJobEntries& entries)
{
    switch (entries.Repeat) {
    case TJobRepeat::Every:
        // Counts of zero or below are refused before any text is built.
        if (entries.Count < 1)
            throw Exception("The interval must be at least 1.");
        return "SYSDATE + " + std::to_string(entries.Count) + UnitFactor(entries.Unit);
    case TJobRepeat::At:
        // The interval stands inside a quoted argument, so the date's quotes are doubled.
        return TJobStatement::OracleDate(entries.NextRun, true);
    default:
        // Never gives the text NULL, which Build still places between quotes.
        return "NULL";
    }
}

AnsiString JobNumber(const AnsiString& typed)
{
    bool whole = false;
    // The trimmed text must parse as a whole 64-bit number. It is written back from its value, so
    // " 007 " becomes "7".
    const qlonglong number = QString::fromStdString(typed).trimmed().toLongLong(&whole);
    if (!whole || number < 0)
        throw Exception("The job number must be a whole number.");
    return std::to_string(number);
}

} // namespace

AnsiString TJobStatement::OracleDate(const QDateTime& when, bool insideLiteral)
{
    // With insideLiteral set, each quote is doubled, e.g. TO_DATE(''01-02-2024
    // 10:00:00'',''DD-MM-YYYY HH24:MI:SS'').
    const AnsiString quote = insideLiteral ? "''" : "'";
    // A format string keeps digits and separators as written, whatever the locale.
    return "TO_DATE(" + quote + when.toString("dd-MM-yyyy HH:mm:ss").toStdString() + quote + "," +
           quote + "DD-MM-YYYY HH24:MI:SS" + quote + ")";
}

AnsiString TJobStatement::Build(ServerType server, const TJobEntries& entries)
{
    if (server != stype::Oracle)
        throw Exception("Jobs are queued on Oracle servers only.");
    AnsiString code = SingleLine(entries.Code);
    if (code.empty())
        throw EInformation("Please type a procedure name or text to execute.");
    // Emptiness is checked before quoting. The semicolon test runs on the quoted text.
    code = QuoteSQLString(code);
    if (code.back() != ';')
        code += ";";
    const AnsiString arguments =
        "'" + code + "'," + OracleDate(entries.FirstRun, false) + ",'" + Interval(entries) + "'";
    // ISUBMIT takes the user's checked number; SUBMIT hands the server's number back through the
    // :jobNum bind variable.
    if (entries.SpecifyNumber)
        return "call DBMS_JOB.ISUBMIT(" + JobNumber(entries.JobNumber) + "," + arguments + ")";
    return "call DBMS_JOB.SUBMIT(:jobNum," + arguments + ")";
}
