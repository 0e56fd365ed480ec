/*
 * Builds and runs the Firebird catalog statements. SQL text kept in the anonymous namespace has
 * its %WORD% slots filled by Filled and runs on the shared Query. The rows become grid cells,
 * completion items or CREATE OR ALTER source. Statements handed out as text carry CurrentUser as a
 * quoted literal, while those run here bind their values through Bind. AtLeastVersion3 picks the
 * identity columns, generator owners and package filters, and StartValue also asks for 4.0.
 * ColumnTypeText, IdentityClause, IndexColumnText and ParameterText read the row the shared Query
 * stands on, so helpers needing another statement open their own query.
 */
#include "dialects/TFirebird.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "core/access/AccessFactories.h"
#include "core/access/IBaseConnection.h"
#include "core/access/IBaseQuery.h"
#include "core/access/TManagedConnection.h"
#include "core/grid/TVirtualGridModel.h"
#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"
#include "dialects/CatalogText.h"
#include "dialects/DialectRows.h"
#include "dialects/IdentifierQuoting.h"

// Statements of the dialect. A word between percent signs is filled in before the text is
// used: list statements are handed out as text, so they carry the current user as a literal;
// every statement the dialect runs itself binds its values as parameters.
namespace
{

// %USER% becomes the quoted current user. %SYSTEM% becomes either nothing or UserObjectsFilter,
// which starts with AND and so extends the owner condition.
const AnsiString TablesSQL =
    R"sql(SELECT RDB$RELATION_ID, RDB$RELATION_NAME sName, RDB$OWNER_NAME sOwner,
  RDB$EXTERNAL_FILE, RDB$SYSTEM_FLAG, RDB$DESCRIPTION
FROM RDB$RELATIONS
WHERE RDB$VIEW_SOURCE IS NULL AND RDB$OWNER_NAME = %USER%%SYSTEM%
ORDER BY RDB$RELATION_NAME)sql";

// Same slots as TablesSQL; views are the relations that have view source.
const AnsiString ViewsSQL =
    R"sql(SELECT RDB$RELATION_ID, RDB$RELATION_NAME sName, RDB$OWNER_NAME sOwner,
  RDB$SYSTEM_FLAG, RDB$DESCRIPTION
FROM RDB$RELATIONS
WHERE RDB$VIEW_SOURCE IS NOT NULL AND RDB$OWNER_NAME = %USER%%SYSTEM%
ORDER BY RDB$RELATION_NAME)sql";

// Lets through both forms a user object can carry, a NULL flag and 0.
const AnsiString UserObjectsFilter = " AND (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)";

// Generators have an owner from 3.0 on.
const AnsiString SequencesSQL =
    R"sql(SELECT RDB$GENERATOR_ID, RDB$GENERATOR_NAME sName, RDB$SYSTEM_FLAG,
  RDB$OWNER_NAME sOwner
FROM RDB$GENERATORS%SYSTEM%
ORDER BY RDB$GENERATOR_NAME)sql";
// Before 3.0 the constant 'Unknown' fills sOwner, so the column set is the same either way.
const AnsiString SequencesSQLBefore3 =
    R"sql(SELECT RDB$GENERATOR_ID, RDB$GENERATOR_NAME sName, RDB$SYSTEM_FLAG,
  'Unknown' sOwner
FROM RDB$GENERATORS%SYSTEM%
ORDER BY RDB$GENERATOR_NAME)sql";

// Read by CreateSequenceSQL, from 3.0 on only.
const AnsiString GeneratorIncrementSQL =
    "SELECT RDB$GENERATOR_INCREMENT AS STEP FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :NAME";

// Starts with WHERE because the generator statements have no condition of their own, unlike tables
// and views.
const AnsiString UserGeneratorsFilter = " WHERE (RDB$SYSTEM_FLAG IS NULL OR RDB$SYSTEM_FLAG = 0)";

// CHARSET names a character set other than the database's default, so that a declaration
// written from the row makes the same column again.
const AnsiString ColumnsSelect =
    R"sql(SELECT RF.RDB$RELATION_NAME AS TABLE_NAME, RF.RDB$FIELD_NAME AS COLUMN_NAME, T.RDB$TYPE_NAME AS FIELDTYPE,
  F.RDB$FIELD_TYPE AS DATATYPE, F.RDB$FIELD_SUB_TYPE AS DATASUBTYPE, ST.RDB$TYPE_NAME AS SUBTYPENAME,
  F.RDB$FIELD_LENGTH AS DATALENGTH, F.RDB$CHARACTER_LENGTH AS CHARLENGTH,
  F.RDB$FIELD_PRECISION AS DATAPRECISION, F.RDB$FIELD_SCALE AS SCALE,
  CASE WHEN CS.RDB$CHARACTER_SET_NAME <>
    (SELECT COALESCE(D.RDB$CHARACTER_SET_NAME, 'NONE') FROM RDB$DATABASE D)
    THEN CS.RDB$CHARACTER_SET_NAME END AS CHARSET,
  RF.RDB$NULL_FLAG AS ISNULL, RF.RDB$DEFAULT_SOURCE AS DATA_DEFAULT,
  F.RDB$COMPUTED_SOURCE AS COMPUTEDBY, F.RDB$FIELD_NAME AS fname, RF.RDB$FIELD_SOURCE AS DATADOMAIN,
  RF.RDB$DESCRIPTION AS COMMENT, %IDENTITY%,
  (SELECT COUNT(*) FROM RDB$FIELD_DIMENSIONS FD WHERE FD.RDB$FIELD_NAME = F.RDB$FIELD_NAME) AS ARRCNT
FROM RDB$RELATION_FIELDS RF
JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE
JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = F.RDB$FIELD_TYPE
LEFT JOIN RDB$TYPES ST ON ST.RDB$FIELD_NAME = 'RDB$FIELD_SUB_TYPE' AND ST.RDB$TYPE = F.RDB$FIELD_SUB_TYPE
LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID
)sql";

// %IDENTITY% in ColumnsSelect: an identity column's generator and type (0 always, 1 by
// default), which columns have from 3.0 on.
const AnsiString IdentityColumns =
    "RF.RDB$GENERATOR_NAME AS IDENTITY_GENERATOR, RF.RDB$IDENTITY_TYPE AS IDENTITY_TYPE";
// Same column names as IdentityColumns, with typed NULLs. Before 3.0, IdentityClause therefore
// finds no generator and returns an empty text.
const AnsiString NoIdentityColumns =
    "CAST(NULL AS CHAR(31)) AS IDENTITY_GENERATOR, CAST(NULL AS SMALLINT) AS IDENTITY_TYPE";

// %TABLE% takes a literal from GetColumnsSQL, and the rows come in column position order.
const AnsiString ColumnsSQL = ColumnsSelect + R"sql(
WHERE RF.RDB$RELATION_NAME = %TABLE%
ORDER BY RF.RDB$FIELD_POSITION)sql";

// Every column of the user's tables and views, for a reader of the whole schema.
const AnsiString SchemaColumnsSQL = ColumnsSelect + R"sql(
JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME
WHERE R.RDB$OWNER_NAME = :OWNER_NAME
ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION)sql";

// Every primary and foreign key column of the user's tables, one row per key column.
const AnsiString SchemaKeysSQL =
    R"sql(SELECT RC.RDB$RELATION_NAME AS TABLE_NAME, SE.RDB$FIELD_NAME AS COLUMN_NAME,
  RC.RDB$CONSTRAINT_TYPE AS CONSTRAINT_TYPE, RC2.RDB$RELATION_NAME AS REF_TABLE
FROM RDB$RELATIONS R
JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$RELATION_NAME = R.RDB$RELATION_NAME
JOIN RDB$INDEX_SEGMENTS SE ON SE.RDB$INDEX_NAME = RC.RDB$INDEX_NAME
LEFT JOIN RDB$REF_CONSTRAINTS RF ON RF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME
LEFT JOIN RDB$RELATION_CONSTRAINTS RC2 ON RC2.RDB$CONSTRAINT_NAME = RF.RDB$CONST_NAME_UQ
WHERE R.RDB$OWNER_NAME = :OWNER_NAME
  AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY')
ORDER BY RC.RDB$RELATION_NAME, RC.RDB$CONSTRAINT_NAME, SE.RDB$FIELD_POSITION)sql";

// One row per array dimension, in dimension order; ArrayBoundsText joins them.
const AnsiString ArrayBoundsSQL = R"sql(SELECT RDB$LOWER_BOUND lower_bound, RDB$UPPER_BOUND bound
FROM RDB$FIELD_DIMENSIONS
WHERE RDB$FIELD_NAME = :DOMAIN_NAME
ORDER BY RDB$DIMENSION)sql";

// User objects carry system flag 0 from Firebird 3 on, NULL before.
// The system indexes keep no selectivity, so in a big database the plain join's plan reads
// every index segment; the outer join fixes the order: the table's indexes first, then each
// one's segments by its name. Expression indexes have no segments and stay out, as before.
const AnsiString IndexesSQL =
    R"sql(SELECT I.RDB$INDEX_ID, I.RDB$INDEX_NAME sName, I.RDB$RELATION_NAME,
  I.RDB$SYSTEM_FLAG, I.RDB$INDEX_INACTIVE disabled, I.RDB$UNIQUE_FLAG unique_flag,
  I.RDB$INDEX_TYPE descending, R.RDB$RELATION_ID, R.RDB$OWNER_NAME, S.RDB$FIELD_POSITION, S.RDB$FIELD_NAME sField
FROM RDB$RELATIONS R
  JOIN RDB$INDICES I ON I.RDB$RELATION_NAME = R.RDB$RELATION_NAME
  LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME
WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$OWNER_NAME = :OWNER_NAME
  AND R.RDB$RELATION_NAME = :TABLE_NAME AND S.RDB$INDEX_NAME IS NOT NULL
ORDER BY I.RDB$INDEX_ID, S.RDB$FIELD_POSITION)sql";

// There is no segment join, so each index of the owner's relations gives one row.
const AnsiString AllIndexesSQL =
    R"sql(SELECT I.RDB$INDEX_ID, I.RDB$INDEX_NAME sName, I.RDB$RELATION_NAME,
  I.RDB$SYSTEM_FLAG, I.RDB$INDEX_INACTIVE disabled, R.RDB$RELATION_ID, R.RDB$OWNER_NAME
FROM RDB$INDICES I, RDB$RELATIONS R
WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$OWNER_NAME = :OWNER_NAME
  AND I.RDB$RELATION_NAME = R.RDB$RELATION_NAME
ORDER BY I.RDB$INDEX_ID)sql";

// One row per segment, so each column of the index adds a row.
const AnsiString IndexPropertiesSQL = R"sql(SELECT I.*, S.RDB$FIELD_NAME, S.RDB$FIELD_POSITION
FROM RDB$INDICES I, RDB$INDEX_SEGMENTS S
WHERE I.RDB$INDEX_NAME = :INDEX_NAME AND S.RDB$INDEX_NAME = I.RDB$INDEX_NAME
ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION)sql";

// UNION drops owner names found in more than one of the three sources.
const AnsiString UsersSQL = R"sql(SELECT DISTINCT RDB$OWNER_NAME FROM RDB$PROCEDURES
UNION SELECT DISTINCT RDB$OWNER_NAME FROM RDB$RELATIONS
UNION SELECT DISTINCT RDB$USER FROM RDB$USER_PRIVILEGES WHERE RDB$USER_TYPE = 8)sql";

// Packaged procedures (3.0 on) belong to their package: they have no source of their own.
const AnsiString ProceduresSQL =
    R"sql(SELECT RDB$PROCEDURE_NAME sName, CAST('PROC' AS VARCHAR(10)) sType,
  CAST(0 AS NUMERIC(1)) disabled
FROM RDB$PROCEDURES P
WHERE RDB$OWNER_NAME = %USER% AND RDB$PACKAGE_NAME IS NULL)sql";
// Used before 3.0, where no package filter is written.
const AnsiString ProceduresSQLBefore3 =
    R"sql(SELECT RDB$PROCEDURE_NAME sName, CAST('PROC' AS VARCHAR(10)) sType,
  CAST(0 AS NUMERIC(1)) disabled
FROM RDB$PROCEDURES P
WHERE RDB$OWNER_NAME = %USER%)sql";

// The triggers of the user's tables, without those behind check constraints, and the
// database's own triggers (on connect, transactions or DDL), which belong to no table.
const AnsiString TriggersSQL =
    R"sql(SELECT T.RDB$TRIGGER_NAME sName, CAST('TRIGGER' AS VARCHAR(10)) sType,
  T.RDB$TRIGGER_INACTIVE disabled
FROM RDB$TRIGGERS T
LEFT JOIN RDB$CHECK_CONSTRAINTS C ON C.RDB$TRIGGER_NAME = T.RDB$TRIGGER_NAME
LEFT JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = T.RDB$RELATION_NAME
WHERE COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0
  AND (R.RDB$OWNER_NAME = %USER% OR T.RDB$RELATION_NAME IS NULL)
  AND C.RDB$CONSTRAINT_NAME IS NULL)sql";

// IsObjectValid reads the disabled flag here. A database trigger has no relation, so the outer
// join lets it match by name alone.
const AnsiString TriggerStateSQL = R"sql(SELECT T.RDB$TRIGGER_INACTIVE disabled
FROM RDB$TRIGGERS T
LEFT JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = T.RDB$RELATION_NAME
WHERE (R.RDB$OWNER_NAME = :OWNER_NAME OR T.RDB$RELATION_NAME IS NULL)
  AND T.RDB$TRIGGER_NAME = :TRIGGER_NAME)sql";

// Generated domains (RDB$n) hold the types of plain columns; system domains have a flag.
const AnsiString DomainsSQL = R"sql(SELECT RDB$FIELD_NAME sName, RDB$SYSTEM_FLAG
FROM RDB$FIELDS
WHERE RDB$FIELD_NAME NOT STARTING WITH 'RDB$' AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0
ORDER BY RDB$FIELD_NAME)sql";

// The outer joins keep domains that have no character set or collation.
const AnsiString DomainPropertiesSQL =
    R"sql( SELECT F.*, CS.RDB$CHARACTER_SET_NAME, C.RDB$COLLATION_NAME
FROM RDB$FIELDS F
LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID
LEFT JOIN RDB$COLLATIONS C ON C.RDB$COLLATION_ID = F.RDB$COLLATION_ID
  AND C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID
WHERE F.RDB$FIELD_NAME = :DOMAIN_NAME)sql";

// The same statement serves views, which also live in RDB$RELATIONS.
const AnsiString TablePropertiesSQL =
    R"sql(SELECT *  FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :TABLE_NAME)sql";

const AnsiString SequencePropertiesSQL =
    R"sql(SELECT *  FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :GENERATOR_NAME)sql";

// As a plain join the plan walks the whole constraint name index for the ORDER BY, testing
// each entry against the table: the outer join starts from the table, so its few constraints
// are read by the table's name and then sorted.
const AnsiString ConstraintsSQL =
    R"sql(SELECT RC.RDB$CONSTRAINT_NAME, RC.RDB$CONSTRAINT_TYPE, R.RDB$RELATION_ID, R.RDB$SYSTEM_FLAG
FROM RDB$RELATIONS R
  LEFT JOIN RDB$RELATION_CONSTRAINTS RC ON RC.RDB$RELATION_NAME = R.RDB$RELATION_NAME
WHERE R.RDB$OWNER_NAME = :OWNER_NAME AND R.RDB$RELATION_NAME = :TABLE_NAME
  AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY','UNIQUE','FOREIGN KEY','CHECK')
ORDER BY RC.RDB$CONSTRAINT_NAME)sql";

// Unlike ConstraintsSQL, this lists every constraint of all the owner's tables, sorted by name.
const AnsiString AllConstraintsSQL =
    R"sql(SELECT RC.RDB$CONSTRAINT_NAME, R.RDB$OWNER_NAME, RC.RDB$RELATION_NAME,
  RC.RDB$CONSTRAINT_TYPE, R.RDB$RELATION_ID, R.RDB$SYSTEM_FLAG
FROM RDB$RELATIONS R, RDB$RELATION_CONSTRAINTS RC
WHERE R.RDB$OWNER_NAME = :OWNER_NAME AND RC.RDB$RELATION_NAME = R.RDB$RELATION_NAME
  AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY','UNIQUE','FOREIGN KEY','CHECK')
ORDER BY RC.RDB$CONSTRAINT_NAME)sql";

// Gives the type that ConstraintDetailSQL maps to a detail statement.
const AnsiString ConstraintTypeSQL = R"sql(SELECT RDB$CONSTRAINT_TYPE FROM RDB$RELATION_CONSTRAINTS
WHERE RDB$CONSTRAINT_NAME = :CONSTRAINT_NAME)sql";

// One row per key column, in position order. FillConstraints writes the first row and appends the
// columns of the rest.
const AnsiString PrimaryKeyDetailSQL = R"sql(SELECT RC.*, SE.RDB$FIELD_NAME as column_name
FROM RDB$RELATION_CONSTRAINTS RC, RDB$INDEX_SEGMENTS SE
WHERE RC.RDB$CONSTRAINT_NAME = :CONSTRAINT_NAME AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'
  AND SE.RDB$INDEX_NAME = RC.RDB$INDEX_NAME
ORDER BY SE.RDB$FIELD_POSITION)sql";

// Same shape as PrimaryKeyDetailSQL, for unique constraints.
const AnsiString UniqueDetailSQL = R"sql(SELECT RC.*,SE.RDB$FIELD_NAME as column_name
FROM RDB$RELATION_CONSTRAINTS RC, RDB$INDEX_SEGMENTS SE
WHERE RC.RDB$CONSTRAINT_NAME = :CONSTRAINT_NAME AND RC.RDB$CONSTRAINT_TYPE = 'UNIQUE'
  AND SE.RDB$INDEX_NAME = RC.RDB$INDEX_NAME
ORDER BY SE.RDB$FIELD_POSITION)sql";

// Each own column is paired with the referenced key's column at the same position. The update and
// delete rules and the referenced table repeat on every row.
const AnsiString ForeignKeyDetailSQL =
    R"sql(SELECT SE.RDB$FIELD_NAME as column_name, SE2.RDB$FIELD_NAME as refcolumn,
  RF.RDB$CONST_NAME_UQ, RF.RDB$UPDATE_RULE as update_rule, RF.RDB$DELETE_RULE as delete_rule,
  RC2.RDB$RELATION_NAME as table_name
FROM RDB$RELATION_CONSTRAINTS RC, RDB$INDEX_SEGMENTS SE, RDB$REF_CONSTRAINTS RF,
  RDB$RELATION_CONSTRAINTS RC2, RDB$INDEX_SEGMENTS SE2
WHERE RC.RDB$CONSTRAINT_NAME = :CONSTRAINT_NAME AND RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'
  AND SE.RDB$INDEX_NAME = RC.RDB$INDEX_NAME AND RF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME
  AND RC2.RDB$CONSTRAINT_NAME = RF.RDB$CONST_NAME_UQ AND SE2.RDB$INDEX_NAME = RC2.RDB$INDEX_NAME
  AND SE2.RDB$FIELD_POSITION = SE.RDB$FIELD_POSITION
ORDER BY SE.RDB$FIELD_POSITION)sql";

// The condition is the source of the check's before-insert trigger. A plain join reads every
// trigger of the database first; the outer join reads the check's own by their names.
const AnsiString CheckDetailSQL = R"sql(SELECT CC.*, T.RDB$TRIGGER_SOURCE search_condition
FROM RDB$CHECK_CONSTRAINTS CC
  LEFT JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = CC.RDB$TRIGGER_NAME AND T.RDB$TRIGGER_TYPE = 1
WHERE CC.RDB$CONSTRAINT_NAME = :CONSTRAINT_NAME AND T.RDB$TRIGGER_NAME IS NOT NULL)sql";

// GetTriggerSource reads the inactive flag, relation, type, position and source from this one row.
const AnsiString TriggerSourceSQL =
    R"sql(SELECT * FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :TRIGGER_NAME)sql";

// One direction of a procedure's parameters with what their declarations need: a domain,
// a column they take their type from, NOT NULL and the default.
const AnsiString ParametersSQL =
    R"sql(SELECT P.RDB$PARAMETER_NAME AS fname, T.RDB$TYPE_NAME AS FIELDTYPE,
  F.RDB$FIELD_SUB_TYPE AS DATASUBTYPE, ST.RDB$TYPE_NAME AS SUBTYPENAME, F.RDB$FIELD_LENGTH AS DATALENGTH,
  F.RDB$CHARACTER_LENGTH AS CHARLENGTH, F.RDB$FIELD_PRECISION AS DATAPRECISION, F.RDB$FIELD_SCALE AS SCALE,
  CASE WHEN CS.RDB$CHARACTER_SET_NAME <>
    (SELECT COALESCE(D.RDB$CHARACTER_SET_NAME, 'NONE') FROM RDB$DATABASE D)
    THEN CS.RDB$CHARACTER_SET_NAME END AS CHARSET,
  0 ARRCNT, P.RDB$FIELD_SOURCE AS DATADOMAIN, P.RDB$PARAMETER_MECHANISM AS MECHANISM,
  P.RDB$RELATION_NAME AS TYPE_RELATION, P.RDB$FIELD_NAME AS TYPE_COLUMN,
  P.RDB$NULL_FLAG AS ISNULL, P.RDB$DEFAULT_SOURCE AS DATA_DEFAULT
FROM RDB$PROCEDURE_PARAMETERS P
JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE
JOIN RDB$TYPES T ON T.RDB$FIELD_NAME = 'RDB$FIELD_TYPE' AND T.RDB$TYPE = F.RDB$FIELD_TYPE
LEFT JOIN RDB$TYPES ST ON ST.RDB$FIELD_NAME = 'RDB$FIELD_SUB_TYPE' AND ST.RDB$TYPE = F.RDB$FIELD_SUB_TYPE
LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID
WHERE P.RDB$PROCEDURE_NAME = :PROCEDURE_NAME AND P.RDB$PARAMETER_TYPE = :DIRECTION%PACKAGE%
ORDER BY P.RDB$PARAMETER_NUMBER)sql";

// %PACKAGE% becomes StandaloneProcedureOnly from 3.0 on, so a packaged procedure of the same name
// is not read.
const AnsiString ProcedureSourceSQL =
    R"sql(SELECT * FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :PROCEDURE_NAME%PACKAGE%)sql";

// Carries the P alias for ParametersSQL; the next filter has no alias because ProcedureSourceSQL
// names none.
const AnsiString StandaloneOnly = " AND P.RDB$PACKAGE_NAME IS NULL";
const AnsiString StandaloneProcedureOnly = " AND RDB$PACKAGE_NAME IS NULL";

// ReadCurrentUser stores the USR value as returned.
const AnsiString CurrentUserSQL = R"sql(select USER USR from rdb$database)sql";

// The names the add-column dialog offers: types as a column declaration writes them.
const AnsiString DataTypes =
    "BIGINT\nBLOB\nBOOLEAN\nCHAR\nDATE\nDECIMAL\nDOUBLE PRECISION\nFLOAT\nINTEGER\nNUMERIC\n"
    "SMALLINT\nTIME\nTIMESTAMP\nVARCHAR\n";

// The statement with each %WORD% replaced by its text.
AnsiString Filled(AnsiString sql, std::initializer_list<std::pair<AnsiString, AnsiString>> parts)
{
    // Every occurrence of each %WORD% is replaced, in the order given. A slot left out of the list
    // stays in the text.
    for (const auto& [word, text] : parts)
        sql = ReplaceAll(std::move(sql), "%" + word + "%", text);
    return sql;
}

AnsiString Literal(const AnsiString& value)
{
    // The value goes between single quotes after DoubleQuotes for the quote character.
    // UserLiteral, GetColumnsSQL and CommentColumnSQL use this form.
    return "'" + DoubleQuotes(value, '\'') + "'";
}

// Sets the values of the query's next statement, which names them ":NAME"; an empty value
// binds as ''.
void Bind(IBaseQuery& query, DialectRows::TBindings values)
{
    DialectRows::Bind(query, values, DialectRows::EmptyValue::Text);
}

AnsiString Text(IBaseQuery& query, const AnsiString& field)
{
    // Trims both ends. Name below only removes padding, so a name that begins with a blank keeps
    // that blank.
    return Trimmed(query.FieldByName(field)->AsString());
}

// A catalog name as stored, without the blanks that pad the catalog's columns.
AnsiString Name(IBaseQuery& query, const AnsiString& field)
{
    return Unpadded(NameText(query, field));
}

int Integer(IBaseQuery& query, const AnsiString& field)
{
    return query.FieldByName(field)->AsInteger();
}

// The text after a leading DEFAULT keyword, written in any case.
AnsiString DefaultValueText(const AnsiString& source)
{
    const AnsiString keyword = "DEFAULT";
    // Only a leading DEFAULT followed by white space is cut, in any case: "default 0" gives "0",
    // while "DEFAULTS" and a bare "DEFAULT" come back unchanged.
    if (UpperCase(source.substr(0, keyword.size())) == keyword && source.size() > keyword.size() &&
        std::isspace(static_cast<unsigned char>(source[keyword.size()])))
        return Trimmed(source.substr(keyword.size()));
    return source;
}

AnsiString ConstraintLetter(const AnsiString& type)
{
    // The first letter of the type, with foreign keys mapped to R: "PRIMARY KEY" gives P, "UNIQUE"
    // U, "CHECK" C, "FOREIGN KEY" R. An empty type gives an empty letter.
    const AnsiString letter = type.substr(0, 1);
    return letter == "F" ? "R" : letter;
}

// The condition of a check without its CHECK ( ) frame, on one line.
AnsiString CheckConditionText(AnsiString text)
{
    // The frame is cut by position, dropping the first seven characters and the last one: "CHECK
    // (A > 0)" gives "A > 0". A text too short to hold the frame becomes empty.
    if (Contains(text, "CHECK ("))
        text = text.size() > 8 ? text.substr(7, text.size() - 8) : "";
    else if (Contains(text, "CHECK("))
        text = text.size() > 7 ? text.substr(6, text.size() - 7) : "";
    // Line breaks and tabs become blanks, and runs of three blanks shrink to one until none is
    // left, so "A\n\t\t> 0" ends as "A > 0". Two blanks side by side stay.
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    while (Contains(text, "   "))
        text = ReplaceAll(text, "   ", " ");
    return text;
}

// Adds the text as lines, split at line feeds; an empty rest adds nothing.
void AddSourceLines(TStrings* lines, AnsiString source)
{
    // Each line feed ends a line, so "a\n\nb\n" adds "a", "" and "b". Empty lines inside are kept,
    // and the final feed adds nothing.
    for (size_t feed; (feed = source.find('\n')) != AnsiString::npos;) {
        lines->Add(source.substr(0, feed));
        source.erase(0, feed + 1);
    }
    if (!source.empty())
        lines->Add(source);
}

// The events of a DDL trigger type: one bit each, the lowest being the after bit and the three
// from 13 the kind of trigger; all of them mean any DDL statement.
AnsiString DdlEventsText(unsigned long long type)
{
    // Indexed by bit number. The empty entries at 0 and at 13 to 15 are the after bit and the kind
    // bits, which name no event, and the loop skips them.
    static const char* const events[] = {"",
                                         "CREATE TABLE",
                                         "ALTER TABLE",
                                         "DROP TABLE",
                                         "CREATE PROCEDURE",
                                         "ALTER PROCEDURE",
                                         "DROP PROCEDURE",
                                         "CREATE FUNCTION",
                                         "ALTER FUNCTION",
                                         "DROP FUNCTION",
                                         "CREATE TRIGGER",
                                         "ALTER TRIGGER",
                                         "DROP TRIGGER",
                                         "",
                                         "",
                                         "",
                                         "CREATE EXCEPTION",
                                         "ALTER EXCEPTION",
                                         "DROP EXCEPTION",
                                         "CREATE VIEW",
                                         "ALTER VIEW",
                                         "DROP VIEW",
                                         "CREATE DOMAIN",
                                         "ALTER DOMAIN",
                                         "DROP DOMAIN",
                                         "CREATE ROLE",
                                         "ALTER ROLE",
                                         "DROP ROLE",
                                         "CREATE INDEX",
                                         "ALTER INDEX",
                                         "DROP INDEX",
                                         "CREATE SEQUENCE",
                                         "ALTER SEQUENCE",
                                         "DROP SEQUENCE",
                                         "CREATE USER",
                                         "ALTER USER",
                                         "DROP USER",
                                         "CREATE COLLATION",
                                         "DROP COLLATION",
                                         "ALTER CHARACTER SET",
                                         "CREATE PACKAGE",
                                         "ALTER PACKAGE",
                                         "DROP PACKAGE",
                                         "CREATE PACKAGE BODY",
                                         "DROP PACKAGE BODY",
                                         "CREATE MAPPING",
                                         "ALTER MAPPING",
                                         "DROP MAPPING"};
    const unsigned long long anyStatement = 0x7FFFFFFFFFFFDFFEULL;
    AnsiString text = (type & 1) ? " AFTER" : " BEFORE";
    // Forcing bit 0 on in both values lets the before and the after form of the full set match
    // alike.
    if ((type | 1) == (anyStatement | 1))
        return text + " ANY DDL STATEMENT";
    AnsiString separator = " ";
    // Otherwise each set bit with a name adds its event. Bits 0 and 1 give " AFTER CREATE TABLE",
    // and bits 1 and 3 without bit 0 give " BEFORE CREATE TABLE OR DROP TABLE".
    for (size_t bit = 1; bit < std::size(events); ++bit)
        if (*events[bit] && (type >> bit & 1)) {
            text += separator + events[bit];
            separator = " OR ";
        }
    return text;
}

// The events of a trigger type: DML codes hold up to three events in two-bit slots after the
// before/after bit; database triggers count from 8192, DDL triggers have bit 14.
AnsiString TriggerEventText(long long type)
{
    const long long databaseTriggers = 8192;
    const long long ddlTriggers = 16384;
    static const char* const databaseEvents[] = {"CONNECT", "DISCONNECT", "TRANSACTION START",
                                                 "TRANSACTION COMMIT", "TRANSACTION ROLLBACK"};
    // A DDL trigger has bit 14 set and bit 13 clear; a type with both set does not come here.
    if ((type & (databaseTriggers | ddlTriggers)) == ddlTriggers)
        return DdlEventsText(static_cast<unsigned long long>(type));
    // Database triggers use the five codes from 8192: 8192 gives " ON CONNECT" and 8196 gives " ON
    // TRANSACTION ROLLBACK".
    if (type >= databaseTriggers && type < databaseTriggers + 5)
        return AnsiString(" ON ") + databaseEvents[type - databaseTriggers];
    // Anything else outside the DML range, zero and negatives included, gives an empty text.
    if (type < 1 || type >= databaseTriggers)
        return "";
    static const char* const events[] = {"", "INSERT", "UPDATE", "DELETE"};
    // The DML code is read after adding one, so the low bit gives the moment: 1 gives " BEFORE
    // INSERT", 2 " AFTER INSERT", 3 " BEFORE UPDATE".
    AnsiString text = ((type + 1) & 1) ? " AFTER" : " BEFORE";
    for (int slot = 1; slot <= 3; ++slot) {
        // Each slot holds 1, 2 or 3 for INSERT, UPDATE or DELETE. Type 17 becomes 18, where slot 1
        // holds 1 and slot 2 holds 2, giving " BEFORE INSERT OR UPDATE".
        const long long event = ((type + 1) >> (slot * 2 - 1)) & 3;
        if (event != 0)
            text += AnsiString(slot > 1 ? " OR " : " ") + events[event];
    }
    return text;
}

bool IsIntegerFamily(const AnsiString& base)
{
    // The storage names that NUMERIC and DECIMAL columns are kept under. ColumnTypeText uses this
    // test to tell a scaled number from a plain integer.
    return base == "SHORT" || base == "LONG" || base == "INT64" || base == "INT128";
}

// The precision a scaled integer column of that storage has when the catalog tells none.
int DefaultPrecision(const AnsiString& base)
{
    // Used when DATAPRECISION is zero or less: SHORT gives 4, LONG 9, INT64 18, and any other base
    // 38.
    if (base == "SHORT")
        return 4;
    if (base == "LONG")
        return 9;
    return base == "INT64" ? 18 : 38;
}

} // namespace

TFirebird::TFirebird(std::shared_ptr<IBaseQuery> query) : ISQL(std::move(query))
{
    Init();
    // The Firebird reserved words replace whatever ReservedWords held after Init, and QuoteName
    // checks names against them.
    ReservedWords = FirebirdReservedWords();
}

TFirebird::~TFirebird() = default;

bool TFirebird::AtLeastVersion3()
{
    // The connection is asked on every call; no answer is cached.
    return Connection->GetConnection()->ServerVersionAtLeast(3, 0);
}

AnsiString TFirebird::UserLiteral()
{
    // Only list statements handed out as text use this; statements run here bind CurrentUser
    // instead.
    return Literal(CurrentUser);
}

AnsiString TFirebird::GetTablesSQL(bool includeSystem, AnsiString)
{
    // The owner argument is not used, so the list is always the current user's.
    return Filled(TablesSQL,
                  {{"USER", UserLiteral()}, {"SYSTEM", includeSystem ? "" : UserObjectsFilter}});
}

AnsiString TFirebird::GetViewsSQL(bool includeSystem, AnsiString)
{
    return Filled(ViewsSQL,
                  {{"USER", UserLiteral()}, {"SYSTEM", includeSystem ? "" : UserObjectsFilter}});
}

AnsiString TFirebird::GetSequencesSQL(bool includeSystem, AnsiString)
{
    // Generators get only the system filter, with no owner condition; the 3.0 form also returns
    // RDB$OWNER_NAME.
    return Filled(AtLeastVersion3() ? SequencesSQL : SequencesSQLBefore3,
                  {{"SYSTEM", includeSystem ? "" : UserGeneratorsFilter}});
}

AnsiString TFirebird::GetColumnsSQL(AnsiString table)
{
    // The table name goes in as a literal because the text is also handed out. IdentitySelect
    // supplies the identity columns that fit the server version.
    return Filled(ColumnsSQL, {{"TABLE", Literal(table)}, {"IDENTITY", IdentitySelect()}});
}

AnsiString TFirebird::IdentitySelect()
{
    return AtLeastVersion3() ? IdentityColumns : NoIdentityColumns;
}

AnsiString TFirebird::IdentityClause()
{
    // Trimmed, so a NULL or blank generator name means the column is not an identity.
    const AnsiString generator = Text(*Query, "IDENTITY_GENERATOR");
    if (generator.empty())
        return "";
    // A NULL identity type counts as BY DEFAULT; only 0 gives ALWAYS.
    const bool always =
        !Query->FieldByName("IDENTITY_TYPE")->IsNull() && Integer(*Query, "IDENTITY_TYPE") == 0;
    // The start value comes from StartValue, with an increment of 1.
    return AnsiString("GENERATED ") + (always ? "ALWAYS" : "BY DEFAULT") +
           " AS IDENTITY (START WITH " + StartValue(generator, 1) + ")";
}

// Before 4.0 a generator's first number is its start value plus its increment, from 4.0 on
// the start value itself.
AnsiString TFirebird::StartValue(const AnsiString& generator, std::int64_t increment)
{
    // A separate query keeps the shared Query on the row its caller reads. The generator is
    // written as a quoted identifier with inner quotes doubled, and GEN_ID with step 0 reads the
    // value without moving it.
    const std::shared_ptr<IBaseQuery> value = NewQuery(Connection, false);
    value->Open("SELECT GEN_ID(\"" + DoubleQuotes(generator, '"') +
                "\", 0) AS CURRENT_VALUE FROM RDB$DATABASE");
    std::int64_t current = value->FieldByName("CURRENT_VALUE")->AsLargeInt();
    if (Connection->GetConnection()->ServerVersionAtLeast(4, 0))
        current += increment;
    return std::to_string(current);
}

AnsiString TFirebird::CreateSequenceSQL(AnsiString sequence)
{
    // Before 3.0, or when the generator row is not found, the step stays 1. This reopens the
    // shared Query.
    std::int64_t increment = 1;
    if (AtLeastVersion3()) {
        Bind(*Query, {{"NAME", sequence}});
        Query->Open(GeneratorIncrementSQL);
        if (!Query->Eof())
            increment = Query->FieldByName("STEP")->AsLargeInt();
    }
    // INCREMENT BY is written only for a step other than 1, so step 5 ends the statement with "
    // INCREMENT BY 5;".
    return "CREATE SEQUENCE " + SchemaObjectName(sequence) + " START WITH " +
           StartValue(sequence, increment) +
           (increment != 1 ? " INCREMENT BY " + std::to_string(increment) : "") + ";";
}

AnsiString TFirebird::ArrayBoundsText(const AnsiString& domain)
{
    // Opens its own query, because ColumnTypeText calls this while the shared Query stands on a
    // column row.
    const std::shared_ptr<IBaseQuery> bounds = NewQuery(Connection, false);
    Bind(*bounds, {{"DOMAIN_NAME", domain}});
    bounds->Open(ArrayBoundsSQL);
    AnsiString text;
    for (bounds->First(); !bounds->Eof(); bounds->Next()) {
        const int lower = Integer(*bounds, "lower_bound");
        const AnsiString upper = std::to_string(Integer(*bounds, "bound"));
        // A lower bound of 1 is left out: bounds 1..10 and 0..5 give "[10,0:5]".
        text +=
            (text.empty() ? "" : ",") + (lower == 1 ? upper : std::to_string(lower) + ":" + upper);
    }
    return "[" + text + "]";
}

AnsiString TFirebird::IndexColumnText()
{
    // The descending flag comes from the index, not from the segment, so every column of a
    // descending index gets " DESC".
    return Name(*Query, "sField") + (Integer(*Query, "descending") == 1 ? " DESC" : "");
}

AnsiString TFirebird::ColumnTypeText()
{
    IBaseQuery& row = *Query;
    // Reads the current row and serves both column rows and parameter rows, which carry the same
    // field names.
    const AnsiString base = UpperCase(Text(row, "FIELDTYPE"));
    const int scale = Integer(row, "SCALE");
    const int subType = Integer(row, "DATASUBTYPE");
    const bool characters = base == "TEXT" || base == "VARYING" || base == "CSTRING";
    AnsiString type;
    // Integer storage with a scale or a numeric subtype is NUMERIC or DECIMAL: LONG with scale -2,
    // subtype 1 and precision 9 gives "NUMERIC (9,2)". Without a stated precision, LONG falls back
    // to 9.
    if (IsIntegerFamily(base) && (scale != 0 || subType == 1 || subType == 2)) {
        const int stated = Integer(row, "DATAPRECISION");
        type = AnsiString(subType == 2 ? "DECIMAL" : "NUMERIC") + " (" +
               std::to_string(stated > 0 ? stated : DefaultPrecision(base)) + "," +
               std::to_string(-scale) + ")";
    } else if (characters) {
        // CHARLENGTH counts characters, and when it is NULL the stored byte length is shown
        // instead. TEXT becomes CHAR and VARYING becomes VARCHAR, while CSTRING keeps its name.
        const AnsiString length = row.FieldByName("CHARLENGTH")->IsNull() ? Text(row, "DATALENGTH")
                                                                          : Text(row, "CHARLENGTH");
        const AnsiString word = base == "TEXT" ? "CHAR" : base == "VARYING" ? "VARCHAR" : base;
        type = word + " (" + length + ")";
    } else if (base == "BLOB") {
        // A named subtype is shown by name and an unnamed one by number; subtype 0 is plain BLOB.
        const AnsiString subTypeName = UpperCase(Text(row, "SUBTYPENAME"));
        if (subType != 0)
            type = "BLOB SUB_TYPE " + (subTypeName.empty() ? std::to_string(subType) : subTypeName);
        else
            type = "BLOB";
    } else if (base == "SHORT") {
        type = "SMALLINT";
    } else if (base == "LONG") {
        type = "INTEGER";
    } else if (base == "INT64") {
        type = "BIGINT";
    } else if (base == "DOUBLE") {
        type = "DOUBLE PRECISION";
    } else {
        // Other storage names pass through upper-cased, as read.
        type = base;
    }
    // Array bounds go after the base type and before the character set. Parameter rows set ARRCNT
    // to 0 and never reach ArrayBoundsText.
    if (Integer(row, "ARRCNT") > 0)
        type += ArrayBoundsText(row.FieldByName("fname")->AsString());
    const AnsiString charset = Text(row, "CHARSET");
    // CHARSET is only filled when it differs from the database default. It is added only to
    // character types and to blobs of subtype 1.
    if (!charset.empty() && (characters || subType == 1))
        type += " CHARACTER SET " + charset;
    return type;
}

void TFirebird::FillColumnNames(TStrings* insertList, TStrings* itemList, AnsiString table)
{
    Query->Open(GetColumnsSQL(table));
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString type = ColumnTypeText();
        // A type containing CHAR, VARCHAR included, or CSTRING is green, and the rest are navy.
        const AnsiString colour =
            Contains(type, "CHAR") || Contains(type, "CSTRING") ? "{clGreen}" : "{clNavy}";
        const AnsiString name = Name(*Query, "COLUMN_NAME");
        itemList->Add(name + "\\column{}\\color" + colour + type);
        insertList->Add(name);
    }
}

void TFirebird::FillColumns(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        // The captions are set before Clear on every fill. Column 4 is renamed and shown only when
        // it was hidden.
        grid->SetCaption(3, "Default or Computed");
        grid->SetColumnWidth(3, 120);
        if (grid->ColumnHidden(4)) {
            grid->SetCaption(4, "Domain");
            grid->SetColumnHidden(4, false);
        }
        grid->Clear();
        Query->Open(GetColumnsSQL(table));
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            // The DEFAULT keyword is cut from the stored source, and a column without a default
            // shows its COMPUTED BY source instead.
            AnsiString defaultText = DefaultValueText(Text(*Query, "DATA_DEFAULT"));
            if (defaultText.empty())
                defaultText = Text(*Query, "COMPUTEDBY");
            const AnsiString domain = Text(*Query, "DATADOMAIN");
            grid->SetCells(0, row, Name(*Query, "COLUMN_NAME"));
            grid->SetCells(1, row, ColumnTypeText());
            grid->SetCells(2, row, Query->FieldByName("ISNULL")->AsString());
            // The row is checked when RDB$NULL_FLAG is 1, a NOT NULL column; column 2 shows the
            // raw flag.
            grid->SetChecked(row, Integer(*Query, "ISNULL") == 1);
            grid->SetCells(3, row, defaultText);
            // Domain names starting with RDB$ are generated ones that hold a plain column's type,
            // so they are not shown.
            if (domain.rfind("RDB$", 0) != 0)
                grid->SetCells(4, row, domain);
            grid->SetCells(5, row, Text(*Query, "COMMENT"));
            grid->SetCells(6, row, IdentityClause());
            // Column 7 is "Y" for a column the server fills itself, either a GENERATED ALWAYS
            // identity or a COMPUTED BY column.
            const bool always = Contains(grid->GetCells(6, row), "GENERATED ALWAYS");
            grid->SetCells(7, row, always || !Text(*Query, "COMPUTEDBY").empty() ? "Y" : "");
        }
    });
}

void TFirebird::FillIndexes(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        Bind(*Query, {{"OWNER_NAME", CurrentUser}, {"TABLE_NAME", table}});
        Query->Open(IndexesSQL);
        grid->SetCaption(2, "Unique");
        grid->SetCaption(3, "Active");
        // Starts at -1 because the first callback increments it before writing.
        int row = -1;
        DialectRows::ForEachIndex(
            *Query, "sName",
            [&](const AnsiString& name) {
                ++row;
                grid->SetCells(0, row, Unpadded(name));
                grid->SetCells(1, row, IndexColumnText());
                grid->SetCells(2, row, Integer(*Query, "unique_flag") == 1 ? "Y" : "");
                const bool inactive = Integer(*Query, "disabled") == 1;
                grid->SetCells(3, row, inactive ? "N" : "Y");
                if (inactive)
                    grid->SetCells(4, row, "INVALID");
            },
            [&] { DialectRows::AppendItem(grid, 1, row, IndexColumnText()); });
    });
}

bool TFirebird::FillSchemaColumns(TVirtualGridModel* grid, AnsiString)
{
    FillGuarded(grid, [&] {
        // The owner argument is ignored, so the schema is always the current user's, and the
        // method always returns true.
        Bind(*Query, {{"OWNER_NAME", CurrentUser}});
        Query->Open(Filled(SchemaColumnsSQL, {{"IDENTITY", IdentitySelect()}}));
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, Name(*Query, "TABLE_NAME"));
            grid->SetCells(1, row, Name(*Query, "COLUMN_NAME"));
            grid->SetCells(2, row, ColumnTypeText());
        }
    });
    return true;
}

bool TFirebird::FillSchemaKeys(TVirtualGridModel* grid, AnsiString)
{
    FillGuarded(grid, [&] {
        Bind(*Query, {{"OWNER_NAME", CurrentUser}});
        Query->Open(SchemaKeysSQL);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, Name(*Query, "TABLE_NAME"));
            grid->SetCells(1, row, Name(*Query, "COLUMN_NAME"));
            grid->SetCells(2, row, ConstraintLetter(Text(*Query, "CONSTRAINT_TYPE")));
            // REF_TABLE is empty for primary keys, which reference no constraint.
            grid->SetCells(3, row, Name(*Query, "REF_TABLE"));
        }
    });
    return true;
}

AnsiString TFirebird::ConstraintDetailSQL(AnsiString, AnsiString type)
{
    // NOT NULL and any other type give an empty text, which callers take as no detail.
    if (type == "PRIMARY KEY")
        return PrimaryKeyDetailSQL;
    if (type == "UNIQUE")
        return UniqueDetailSQL;
    if (type == "FOREIGN KEY")
        return ForeignKeyDetailSQL;
    if (type == "CHECK")
        return CheckDetailSQL;
    return "";
}

void TFirebird::FillConstraints(TVirtualGridModel* grid, AnsiString table)
{
    FillGuarded(grid, [&] {
        DialectRows::ShowCascadeColumns(grid);
        Bind(*Query, {{"OWNER_NAME", CurrentUser}, {"TABLE_NAME", table}});
        Query->Open(ConstraintsSQL);
        // The detail statements run on their own query, so the shared Query stays on the
        // constraint being written.
        const std::shared_ptr<IBaseQuery> detail = NewQuery(Connection, false);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const AnsiString name = Name(*Query, "RDB$CONSTRAINT_NAME");
            const AnsiString type = Text(*Query, "RDB$CONSTRAINT_TYPE");
            const AnsiString detailSQL = ConstraintDetailSQL(name, type);
            if (detailSQL.empty())
                continue;
            Bind(*detail, {{"CONSTRAINT_NAME", name}});
            detail->Open(detailSQL);
            bool first = true;
            for (detail->First(); !detail->Eof(); detail->Next(), first = false) {
                // After the first detail row, a key constraint only appends its further columns to
                // column 8, and a foreign key also appends the matching referenced columns to
                // column 6.
                if (!first && type != "CHECK") {
                    DialectRows::AppendItem(grid, 8, row, Name(*detail, "column_name"));
                    if (type == "FOREIGN KEY")
                        DialectRows::AppendItem(grid, 6, row, Name(*detail, "refcolumn"));
                    continue;
                }
                grid->SetCells(0, row, name);
                AnsiString columns;
                if (type == "CHECK") {
                    // A check's condition goes into column 4 and, as its columns text, into column
                    // 8.
                    columns = CheckConditionText(Text(*detail, "search_condition"));
                    grid->SetCells(4, row, columns);
                } else {
                    columns = Name(*detail, "column_name");
                }
                if (type == "FOREIGN KEY") {
                    // The rules and the referenced table come from the first row; later rows
                    // repeat them.
                    grid->SetCells(2, row, Text(*detail, "update_rule"));
                    grid->SetCells(3, row, Text(*detail, "delete_rule"));
                    grid->SetCells(5, row, Name(*detail, "table_name"));
                    grid->SetCells(6, row, Name(*detail, "refcolumn"));
                }
                grid->SetCells(8, row, columns);
                grid->SetCells(9, row, ConstraintLetter(type));
            }
        }
    });
}

void TFirebird::OpenUsers(std::shared_ptr<IBaseQuery> query)
{
    // Runs on the caller's query, which keeps the result.
    query->Open(UsersSQL);
}

AnsiString TFirebird::GetProgramsSQL()
{
    const AnsiString procedures = AtLeastVersion3() ? ProceduresSQL : ProceduresSQLBefore3;
    // No ORDER BY is added here; FillPrograms adds its own. Both parts return sName, sType and
    // disabled with the same casts, so the UNION lines up.
    return Filled(procedures + "\nUNION\n" + TriggersSQL, {{"USER", UserLiteral()}});
}

void TFirebird::FillProgramNames(TStrings* insertList, TStrings* itemList)
{
    Query->Open(GetProgramsSQL());
    insertList->Clear();
    itemList->Clear();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString name = Name(*Query, "sName");
        const AnsiString type = Text(*Query, "sType");
        const int image = type == "PROC" ? okProcedure : type == "TRIGGER" ? okTrigger : okNone;
        // Items carry the image number, the name and the type, "PROC" or "TRIGGER".
        itemList->Add("\\image{" + std::to_string(image) + "}\\column{}" + name + "\\column{}" +
                      type);
        insertList->Add(name);
    }
}

void TFirebird::FillPrograms(TVirtualGridModel* grid, bool sort, bool, bool procedures,
                             bool triggers, bool, bool)
{
    FillGuarded(grid, [&] {
        // When neither kind is asked, nothing is opened and the grid is left as FillGuarded leaves
        // it.
        if (!procedures && !triggers)
            return;
        AnsiString sql;
        if (procedures)
            sql = AtLeastVersion3() ? ProceduresSQL : ProceduresSQLBefore3;
        if (procedures && triggers)
            sql += "\nUNION\n";
        if (triggers)
            sql += TriggersSQL;
        // "order by 1" sorts by the name column and "order by 2" by the type column.
        Query->Open(Filled(sql, {{"USER", UserLiteral()}}) + "\norder by " + (sort ? "1" : "2"));
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            const AnsiString type = Text(*Query, "sType");
            grid->SetCells(0, row, Name(*Query, "sName"));
            // "N" marks a disabled trigger; procedures carry 0 and always show "Y".
            grid->SetCells(1, row, Integer(*Query, "disabled") == 1 ? "N" : "Y");
            grid->SetImage(row, type == "PROC"      ? okProcedure
                                : type == "TRIGGER" ? okTrigger
                                                    : okNone);
        }
    });
}

void TFirebird::FillAllIndexes(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        Bind(*Query, {{"OWNER_NAME", CurrentUser}});
        Query->Open(AllIndexesSQL);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, Name(*Query, "sName"));
            // An index with RDB$INDEX_INACTIVE 1 shows "N".
            grid->SetCells(1, row, Integer(*Query, "disabled") == 1 ? "N" : "Y");
        }
    });
}

void TFirebird::FillAllConstraints(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        Bind(*Query, {{"OWNER_NAME", CurrentUser}});
        Query->Open(AllConstraintsSQL);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, Name(*Query, "RDB$CONSTRAINT_NAME"));
            grid->SetCells(2, row, ConstraintLetter(Text(*Query, "RDB$CONSTRAINT_TYPE")));
        }
    });
}

void TFirebird::FillTypes(TVirtualGridModel* grid)
{
    FillGuarded(grid, [&] {
        Query->Open(DomainsSQL);
        int row = 0;
        for (Query->First(); !Query->Eof(); Query->Next(), ++row) {
            grid->SetCells(0, row, Name(*Query, "sName"));
            // Every domain listed is marked "Y".
            grid->SetCells(1, row, "Y");
        }
    });
}

// The property grids run through the shared routine, which keeps the parameters bound here.
void TFirebird::ShowTableProperties(TVirtualGridModel* grid, AnsiString table)
{
    // Bound before ShowQueryAsProperties, which runs the statement with these values.
    Bind(*Query, {{"TABLE_NAME", table}});
    ShowQueryAsProperties(grid, TablePropertiesSQL, true);
}

void TFirebird::ShowViewProperties(TVirtualGridModel* grid, AnsiString view)
{
    // Views live in RDB$RELATIONS too, so the table statement serves them.
    ShowTableProperties(grid, view);
}

void TFirebird::ShowSequenceProperties(TVirtualGridModel* grid, AnsiString sequence)
{
    Bind(*Query, {{"GENERATOR_NAME", sequence}});
    ShowQueryAsProperties(grid, SequencePropertiesSQL, true);
}

void TFirebird::ShowTypeProperties(TVirtualGridModel* grid, AnsiString name)
{
    Bind(*Query, {{"DOMAIN_NAME", name}});
    ShowQueryAsProperties(grid, DomainPropertiesSQL, true);
}

void TFirebird::ShowIndexProperties(TVirtualGridModel* grid, AnsiString index)
{
    FillGuarded(grid, [&] {
        Bind(*Query, {{"INDEX_NAME", index}});
        Query->Open(IndexPropertiesSQL);
        for (Query->First(); !Query->Eof(); Query->Next())
            for (int i = 0; i < Query->GetFieldCount(); ++i) {
                const TField& value = Query->GetFields()->Fields(i);
                grid->SetCells(0, i, value.FieldName());
                grid->SetCells(1, i, ShownValue(value));
            }
    });
}

void TFirebird::ShowConstraintProperties(TVirtualGridModel* grid, AnsiString constraint)
{
    Bind(*Query, {{"CONSTRAINT_NAME", constraint}});
    // The type is looked up first. An unknown name gives an empty type and so no detail statement.
    Query->Open(ConstraintTypeSQL);
    const AnsiString detailSQL =
        ConstraintDetailSQL(constraint, Query->Eof() ? "" : Text(*Query, "RDB$CONSTRAINT_TYPE"));
    FillGuarded(grid, [&] {
        // A NOT NULL constraint has no detail record to show.
        if (detailSQL.empty())
            return;
        Query->Open(detailSQL);
        for (Query->First(); !Query->Eof(); Query->Next())
            for (int i = 0; i < Query->GetFieldCount(); ++i) {
                const TField& value = Query->GetFields()->Fields(i);
                // Names that a join repeats, where the second copy ends in "_1", are skipped, and
                // their rows stay empty.
                if (value.FieldName().size() >= 2 && value.FieldName().ends_with("_1"))
                    continue;
                grid->SetCells(0, i, value.FieldName());
                grid->SetCells(1, i, ShownValue(value));
            }
    });
}

void TFirebird::GetTriggerSource(TStrings* lines, AnsiString trigger)
{
    // Only the blanks that pad a name go: one may begin with a blank.
    trigger = Unpadded(trigger);
    Bind(*Query, {{"TRIGGER_NAME", trigger}});
    Query->Open(TriggerSourceSQL);
    // These fields are read from the row right after Open; the loop below then adds the source.
    const bool inactive = Integer(*Query, "RDB$TRIGGER_INACTIVE") == 1;
    const AnsiString relation = Name(*Query, "RDB$RELATION_NAME");
    lines->Clear();
    // CREATE OR ALTER: the loaded text compiles back over the trigger it came from.
    lines->Add("CREATE OR ALTER TRIGGER " + QuoteName(trigger));
    // Database and DDL triggers have no relation, so they get no FOR line.
    if (!relation.empty())
        lines->Add("FOR " + QuoteName(relation));
    // TriggerEventText begins with a blank, so an active type-1 trigger at position 0 gives
    // "ACTIVE BEFORE INSERT POSITION 0".
    lines->Add(AnsiString(inactive ? "INACTIVE" : "ACTIVE") +
               TriggerEventText(Query->FieldByName("RDB$TRIGGER_TYPE")->AsLargeInt()) +
               " POSITION " + std::to_string(Integer(*Query, "RDB$TRIGGER_SEQUENCE")));
    for (Query->First(); !Query->Eof(); Query->Next())
        AddSourceLines(lines, Query->FieldByName("RDB$TRIGGER_SOURCE")->AsString());
}

AnsiString TFirebird::ParameterText()
{
    const AnsiString relation = Name(*Query, "TYPE_RELATION");
    const AnsiString domain = Name(*Query, "DATADOMAIN");
    AnsiString type;
    // The type is chosen in this order: a column's type as TYPE OF COLUMN, then a named domain,
    // prefixed with TYPE OF when MECHANISM is 1, then the type built from the row.
    if (!relation.empty())
        type =
            "TYPE OF COLUMN " + QuoteName(relation) + "." + QuoteName(Name(*Query, "TYPE_COLUMN"));
    else if (domain.rfind("RDB$", 0) != 0)
        type = (Integer(*Query, "MECHANISM") == 1 ? "TYPE OF " : "") + QuoteName(domain);
    else
        type = ColumnTypeText();
    // A parameter A of domain D_ID marked NOT NULL gives A D_ID NOT NULL, with names as QuoteName
    // writes them; the default source is appended as stored.
    AnsiString text = QuoteName(Name(*Query, "fname")) + " " + type;
    if (Integer(*Query, "ISNULL") == 1)
        text += " NOT NULL";
    const AnsiString defaultSource = Text(*Query, "DATA_DEFAULT");
    if (!defaultSource.empty())
        text += " " + defaultSource;
    return text;
}

int TFirebird::AddParameterLines(TStrings* lines, const AnsiString& procedure, int direction,
                                 const AnsiString& opening)
{
    Bind(*Query, {{"PROCEDURE_NAME", procedure}});
    // DIRECTION is created as an integer parameter: 0 reads the inputs and 1 the outputs.
    Query->Params->CreateParam(ftInteger, "DIRECTION", pdInput).SetAsInteger(direction);
    Query->Open(Filled(ParametersSQL, {{"PACKAGE", AtLeastVersion3() ? StandaloneOnly : ""}}));
    int count = 0;
    // The opening line is written only when a first parameter exists. Each later parameter first
    // adds a comma to the line before it, so the list ends without one.
    for (Query->First(); !Query->Eof(); Query->Next(), ++count) {
        if (count == 0)
            lines->Add(opening);
        else
            (*lines)[lines->Count() - 1] += ",";
        lines->Add("  " + ParameterText());
    }
    // The count tells GetSource how to open RETURNS and close the brackets.
    return count;
}

void TFirebird::GetSource(TStrings* lines, AnsiString name, ObjectKind kind)
{
    if (kind == okTrigger) {
        GetTriggerSource(lines, name);
        return;
    }
    name = Unpadded(name);
    lines->Clear();
    // CREATE OR ALTER: the loaded text compiles back over the procedure it came from.
    const AnsiString head = "CREATE OR ALTER PROCEDURE " + QuoteName(name);
    // Two inputs and one output give head + "(", two parameter lines, ") RETURNS (", one line and
    // ") AS". With no inputs the head stands alone and " RETURNS (" follows on its own line; with
    // no parameters only "AS" follows.
    const int inputs = AddParameterLines(lines, name, 0, head + "(");
    if (inputs == 0)
        lines->Add(head);
    const int outputs =
        AddParameterLines(lines, name, 1, inputs > 0 ? ") RETURNS (" : " RETURNS (");
    lines->Add(inputs + outputs > 0 ? ") AS" : "AS");
    Bind(*Query, {{"PROCEDURE_NAME", name}});
    Query->Open(Filled(ProcedureSourceSQL,
                       {{"PACKAGE", AtLeastVersion3() ? StandaloneProcedureOnly : ""}}));
    for (Query->First(); !Query->Eof(); Query->Next()) {
        const AnsiString source = Query->FieldByName("RDB$PROCEDURE_SOURCE")->AsString();
        // The stored source is added only when it holds more than blanks.
        if (!Trimmed(source).empty())
            AddSourceLines(lines, source);
    }
}

AnsiString TFirebird::GetDataTypes()
{
    return DataTypes;
}

AnsiString TFirebird::RenameColumnSQL(AnsiString table, AnsiString oldColumn, AnsiString newColumn)
{
    // Each name is quoted whole with QuoteName, and the table is not split into parts.
    return "ALTER TABLE " + QuoteName(table) + " ALTER COLUMN " + QuoteName(oldColumn) + " TO " +
           QuoteName(newColumn);
}

// The system tables are read-only from Firebird 3 on: the comment goes through COMMENT ON.
AnsiString TFirebird::CommentColumnSQL(AnsiString table, AnsiString column, AnsiString comment)
{
    return "COMMENT ON COLUMN " + SchemaObjectName(table) + "." + QuoteSimpleName(column) + " IS " +
           Literal(comment);
}

bool TFirebird::IsObjectValid(AnsiString name, ObjectKind kind)
{
    // Only triggers can be invalid here; every other kind is taken as valid.
    if (kind != okTrigger)
        return true;
    Bind(*Query, {{"OWNER_NAME", CurrentUser}, {"TRIGGER_NAME", Unpadded(name)}});
    Query->Open(TriggerStateSQL);
    // A trigger that is not found also counts as valid; only an inactive one does not.
    return Query->Eof() || Integer(*Query, "disabled") != 1;
}

void TFirebird::ReadCurrentUser()
{
    Query->Open(CurrentUserSQL);
    CurrentUser = Query->FieldByName("USR")->AsString();
}

void TFirebird::ReadVersion()
{
    const std::shared_ptr<IBaseConnection> connection = Connection->GetConnection();
    Version = "Firebird/Interbase version " + std::to_string(connection->GetMajorVersion()) + "." +
              std::to_string(connection->GetMinorVersion());
}

AnsiString TFirebird::StoredName(IBaseQuery& query, const AnsiString& field)
{
    // Stored names come back without their padding blanks.
    return Name(query, field);
}

AnsiString TFirebird::QuoteName(AnsiString name)
{
    return QuoteIdentifier(name, IdentifierCase::FoldsUpper, '"', '"', ReservedWords);
}

// An UPDATE ... RETURNING that finds two rows fails with the server's own words: the rows are
// counted first.
void TFirebird::CompleteWrites(TTableWrites& writes, TDataSet& data, const TRowLocator& fields)
{
    // The columns from RowSelectList come back from each write.
    writes.Returning = "\nRETURNING " + RowSelectList(data, fields);
    writes.UpdateReturns = true;
    writes.CountFirst = true;
}

AnsiString TFirebird::ColumnMatch(const TRowLocator::TColumn& column, const AnsiString& parameter,
                                  bool nullSafe)
{
    // With nullSafe the match also holds when both sides are NULL, so the text becomes "ID" IS NOT
    // DISTINCT FROM :P instead of "ID" = :P.
    return QuoteName(column.Name) + (nullSafe ? " IS NOT DISTINCT FROM " : " = ") + parameter;
}

void TFirebird::EnableTrigger(AnsiString trigger)
{
    // Runs at once on the connection; the shared Query is not touched.
    Connection->GetConnection()->Execute("ALTER TRIGGER " + QuoteName(trigger) + " ACTIVE");
}

void TFirebird::DisableTrigger(AnsiString trigger)
{
    Connection->GetConnection()->Execute("ALTER TRIGGER " + QuoteName(trigger) + " INACTIVE");
}
