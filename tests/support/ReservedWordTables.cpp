/*
 * Finds the words a server will not take as a bare table or column name, and quotes names by hand.
 * Words gathers candidates in a different way for each server: PostgreSQL's keyword catalogue,
 * MySQL's keyword table, or the built-in Firebird list. For every server but PostgreSQL, Words
 * keeps only the candidates that RefusedBare confirms. RefusedBare runs the statements Probes
 * builds and looks for a syntax-error SQLSTATE. Quoted needs no session and stands apart from the
 * rest.
 */
#include "support/ReservedWordTables.h"

#include <algorithm>
#include <cctype>

#include "core/EDatabaseError.h"
#include "core/client/TClientConnection.h"

namespace
{

// Firebird 3's reserved words as its documentation lists them.
const char* const FirebirdWords[] = {"ADD",
                                     "ADMIN",
                                     "ALL",
                                     "ALTER",
                                     "AND",
                                     "ANY",
                                     "AS",
                                     "AT",
                                     "AVG",
                                     "BEGIN",
                                     "BETWEEN",
                                     "BIGINT",
                                     "BIT_LENGTH",
                                     "BLOB",
                                     "BOOLEAN",
                                     "BOTH",
                                     "BY",
                                     "CASE",
                                     "CAST",
                                     "CHAR",
                                     "CHARACTER",
                                     "CHARACTER_LENGTH",
                                     "CHAR_LENGTH",
                                     "CHECK",
                                     "CLOSE",
                                     "COLLATE",
                                     "COLUMN",
                                     "COMMIT",
                                     "CONNECT",
                                     "CONSTRAINT",
                                     "CORR",
                                     "COUNT",
                                     "COVAR_POP",
                                     "COVAR_SAMP",
                                     "CREATE",
                                     "CROSS",
                                     "CURRENT",
                                     "CURRENT_CONNECTION",
                                     "CURRENT_DATE",
                                     "CURRENT_ROLE",
                                     "CURRENT_TIME",
                                     "CURRENT_TIMESTAMP",
                                     "CURRENT_TRANSACTION",
                                     "CURRENT_USER",
                                     "CURSOR",
                                     "DATE",
                                     "DAY",
                                     "DEC",
                                     "DECIMAL",
                                     "DECLARE",
                                     "DEFAULT",
                                     "DELETE",
                                     "DELETING",
                                     "DETERMINISTIC",
                                     "DISCONNECT",
                                     "DISTINCT",
                                     "DOUBLE",
                                     "DROP",
                                     "ELSE",
                                     "END",
                                     "ESCAPE",
                                     "EXECUTE",
                                     "EXISTS",
                                     "EXTERNAL",
                                     "EXTRACT",
                                     "FALSE",
                                     "FETCH",
                                     "FILTER",
                                     "FLOAT",
                                     "FOR",
                                     "FOREIGN",
                                     "FROM",
                                     "FULL",
                                     "FUNCTION",
                                     "GDSCODE",
                                     "GLOBAL",
                                     "GRANT",
                                     "GROUP",
                                     "HAVING",
                                     "HOUR",
                                     "IN",
                                     "INDEX",
                                     "INNER",
                                     "INSENSITIVE",
                                     "INSERT",
                                     "INSERTING",
                                     "INT",
                                     "INTEGER",
                                     "INTO",
                                     "IS",
                                     "JOIN",
                                     "LEADING",
                                     "LEFT",
                                     "LIKE",
                                     "LOCALTIME",
                                     "LOCALTIMESTAMP",
                                     "LONG",
                                     "LOWER",
                                     "MAX",
                                     "MERGE",
                                     "MIN",
                                     "MINUTE",
                                     "MONTH",
                                     "NATIONAL",
                                     "NATURAL",
                                     "NCHAR",
                                     "NO",
                                     "NOT",
                                     "NULL",
                                     "NUMERIC",
                                     "OCTET_LENGTH",
                                     "OF",
                                     "OFFSET",
                                     "ON",
                                     "ONLY",
                                     "OPEN",
                                     "OR",
                                     "ORDER",
                                     "OUTER",
                                     "OVER",
                                     "PARAMETER",
                                     "PLAN",
                                     "POSITION",
                                     "POST_EVENT",
                                     "PRECISION",
                                     "PRIMARY",
                                     "PROCEDURE",
                                     "RDB$DB_KEY",
                                     "RDB$RECORD_VERSION",
                                     "REAL",
                                     "RECORD_VERSION",
                                     "RECREATE",
                                     "RECURSIVE",
                                     "REFERENCES",
                                     "REGR_AVGX",
                                     "REGR_AVGY",
                                     "REGR_COUNT",
                                     "REGR_INTERCEPT",
                                     "REGR_R2",
                                     "REGR_SLOPE",
                                     "REGR_SXX",
                                     "REGR_SXY",
                                     "REGR_SYY",
                                     "RELEASE",
                                     "RETURN",
                                     "RETURNING_VALUES",
                                     "RETURNS",
                                     "REVOKE",
                                     "RIGHT",
                                     "ROLLBACK",
                                     "ROW",
                                     "ROWS",
                                     "ROW_COUNT",
                                     "SAVEPOINT",
                                     "SCROLL",
                                     "SECOND",
                                     "SELECT",
                                     "SENSITIVE",
                                     "SET",
                                     "SIMILAR",
                                     "SMALLINT",
                                     "SOME",
                                     "SQLCODE",
                                     "SQLSTATE",
                                     "START",
                                     "STDDEV_POP",
                                     "STDDEV_SAMP",
                                     "SUM",
                                     "TABLE",
                                     "THEN",
                                     "TIME",
                                     "TIMESTAMP",
                                     "TO",
                                     "TRAILING",
                                     "TRIGGER",
                                     "TRIM",
                                     "TRUE",
                                     "UNION",
                                     "UNIQUE",
                                     "UNKNOWN",
                                     "UPDATE",
                                     "UPDATING",
                                     "UPPER",
                                     "USER",
                                     "USING",
                                     "VALUE",
                                     "VALUES",
                                     "VARCHAR",
                                     "VARIABLE",
                                     "VARYING",
                                     "VAR_POP",
                                     "VAR_SAMP",
                                     "VIEW",
                                     "WHEN",
                                     "WHERE",
                                     "WHILE",
                                     "WITH",
                                     "YEAR"};

// Runs a query and returns the first column of each row as text, in the order the cursor yields
// them; an empty result gives an empty vector. Each cell is built from its Data pointer and Size,
// so the text does not rest on a terminating zero. The query must return at least one column,
// since row[0] is read without a check.
std::vector<AnsiString> Column(TClientConnection& session, const AnsiString& sql)
{
    std::vector<AnsiString> values;
    const auto cursor = session.Open(sql);
    std::vector<TCellRef> row;
    while (cursor->Fetch(row))
        values.emplace_back(row[0].Data, row[0].Size);
    return values;
}

// The statement read, before anything is looked up or made, fails on a word it cannot take
// bare; each of these fails later in any case.
std::vector<AnsiString> Probes(TClientKind server, const AnsiString& word)
{
    const AnsiString one = server == TClientKind::Firebird ? " FROM RDB$DATABASE" : "";
    // The word is tried as a table name, then as a column in a select list, then as two column
    // names of one table. The CREATE TABLE repeats the word so that, where the server does take it
    // bare, the statement still fails on the duplicate column and qdb_probe is never made. For a
    // word such as ORDER, each probe stops at the parser instead.
    return {"SELECT 1 FROM " + word, "SELECT " + word + " FROM qdb_no_such_table" + one,
            "CREATE TABLE qdb_probe (" + word + " INTEGER, " + word + " INTEGER)"};
}

} // namespace

namespace ReservedWordTables
{

// Runs each probe in turn and stops at the first whose error carries the syntax SQLSTATE. An error
// with any other state, such as a missing table, only moves on to the next probe, and false comes
// back when no probe gives the syntax state. Only EDatabaseError is caught, so any other exception
// from Execute reaches the caller.
bool RefusedBare(TClientKind server, TClientConnection& session, const AnsiString& word)
{
    // PostgreSQL reports its own syntax-error state, 42601; the others are matched on 42000, the
    // SQL standard's class for syntax errors or access rule violations.
    const AnsiString syntax = server == TClientKind::PostgreSQL ? "42601" : "42000";
    for (const AnsiString& probe : Probes(server, word)) {
        try {
            // A probe that runs without error proves nothing either way, and the loop just goes on
            // to the next one.
            session.Execute(probe);
        } catch (const EDatabaseError& e) {
            if (e.SqlState == syntax)
                return true;
        }
    }
    return false;
}

std::vector<AnsiString> Words(TClientKind server, TClientConnection& session)
{
    std::vector<AnsiString> words;
    switch (server) {
    case TClientKind::PostgreSQL:
        // Words whose category is 'U', the unreserved ones, are dropped. The rest are taken as
        // listed, without RefusedBare, unlike in the other two branches.
        words = Column(session, "SELECT word FROM pg_get_keywords() WHERE catcode <> 'U'");
        break;
    case TClientKind::MySQL:
        // The keyword table lists reserved and unreserved words alike, so each word is lowercased
        // and probed. A word holding any character other than a letter, digit or underscore is
        // skipped without probing. The lambda takes unsigned char, so isalnum never sees a
        // negative value from a byte with the high bit set.
        for (const AnsiString& word :
             Column(session, "SELECT LOWER(WORD) FROM information_schema.KEYWORDS"))
            if (std::all_of(word.begin(), word.end(),
                            [](unsigned char c) { return std::isalnum(c) || c == '_'; }) &&
                RefusedBare(server, session, word))
                words.push_back(word);
        break;
    default:
        // Every server kind other than PostgreSQL and MySQL takes this branch and is probed with
        // the Firebird list exactly as written, one word at a time, each costing up to three
        // statements.
        for (const char* word : FirebirdWords)
            if (RefusedBare(server, session, word))
                words.push_back(word);
        break;
    }
    // Sorting makes the order independent of how the catalogue or list gave the words; equal words
    // are kept side by side, not merged.
    std::sort(words.begin(), words.end());
    return words;
}

// Wraps the name in the server's quote character and doubles each copy of that character inside
// it, so a quote in a name cannot close the identifier early. On PostgreSQL a"b becomes "a""b",
// and on MySQL a`b becomes `a``b`. The other quote character is left alone, so a double quote in a
// MySQL name stays single.
AnsiString Quoted(TClientKind server, const AnsiString& name)
{
    const char quote = server == TClientKind::MySQL ? '`' : '"';
    AnsiString text(1, quote);
    for (char c : name)
        text += c == quote ? AnsiString(2, c) : AnsiString(1, c);
    return text + quote;
}

} // namespace ReservedWordTables
