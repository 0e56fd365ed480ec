#pragma once

// The catalog statements of the Oracle dialect. Values are bound as ":name" parameters.
// The listing statements are handed out as text and run by the shared fillers unbound, so
// they carry the owner as a literal in place of "%OWNERS%" (quotes doubled by the dialect).
// "%KINDS%" and "%ORDER%" take only fixed words of the dialect, never a user's value.
// Every object belongs to an owner: a statement pairs rows on owner and name together, so
// that an object of another schema never matches by name alone.
namespace OraCatalogSql
{

inline constexpr const char* ReadCurrentUser = R"sql(SELECT USER, UID FROM DUAL)sql";

inline constexpr const char* ReadVersion = R"sql(SELECT BANNER FROM V$VERSION)sql";

inline constexpr const char* GetSchemas =
    R"sql(SELECT USER_ID, USERNAME FROM ALL_USERS ORDER BY USERNAME)sql";

inline constexpr const char* OpenUsers =
    R"sql(SELECT USER_ID, USERNAME, CREATED FROM ALL_USERS ORDER BY USERNAME)sql";

inline constexpr const char* SystemOwners = R"sql(, 'SYS', 'SYSTEM')sql";

inline constexpr const char* GetTables =
    R"sql(SELECT T.TABLE_NAME sName, T.TEMPORARY, T.OWNER sOwner, T.TABLE_TYPE, C.COMMENTS
FROM SYS.ALL_ALL_TABLES T
JOIN SYS.ALL_TAB_COMMENTS C
  ON C.OWNER = T.OWNER AND C.TABLE_NAME = T.TABLE_NAME AND C.TABLE_TYPE = 'TABLE'
WHERE T.OWNER IN (%OWNERS%)
ORDER BY T.TABLE_NAME)sql";

inline constexpr const char* GetViews = R"sql(SELECT V.VIEW_NAME sName, V.OWNER sOwner, C.COMMENTS
FROM SYS.ALL_VIEWS V
JOIN SYS.ALL_TAB_COMMENTS C
  ON C.OWNER = V.OWNER AND C.TABLE_NAME = V.VIEW_NAME AND C.TABLE_TYPE = 'VIEW'
WHERE V.OWNER IN (%OWNERS%)
ORDER BY V.VIEW_NAME)sql";

inline constexpr const char* GetSequences =
    R"sql(SELECT SEQUENCE_NAME sName, SEQUENCE_OWNER sOwner
FROM SYS.ALL_SEQUENCES
WHERE SEQUENCE_OWNER IN (%OWNERS%)
ORDER BY SEQUENCE_NAME)sql";

// Handed out as text: "%OWNER%" and "%NAME%" are literals.
inline constexpr const char* GetColumns =
    R"sql(SELECT C.COLUMN_NAME, C.DATA_TYPE, C.DATA_LENGTH, C.DATA_SCALE, C.DATA_PRECISION,
  C.NULLABLE, K.COMMENTS, C.DATA_DEFAULT
FROM SYS.ALL_TAB_COLUMNS C
LEFT JOIN SYS.ALL_COL_COMMENTS K
  ON K.OWNER = C.OWNER AND K.TABLE_NAME = C.TABLE_NAME AND K.COLUMN_NAME = C.COLUMN_NAME
WHERE C.OWNER = %OWNER% AND C.TABLE_NAME = %NAME%
ORDER BY C.COLUMN_ID)sql";

// One row per index column, the columns of an index in key order.
inline constexpr const char* FillIndexes =
    R"sql(SELECT I.INDEX_NAME, DECODE(I.UNIQUENESS, 'UNIQUE', 'Unique', 'Normal') AS TYPE,
  C.COLUMN_NAME, I.STATUS, I.GENERATED
FROM SYS.ALL_INDEXES I
JOIN SYS.ALL_IND_COLUMNS C ON C.INDEX_OWNER = I.OWNER AND C.INDEX_NAME = I.INDEX_NAME
WHERE I.OWNER = :owner AND I.TABLE_OWNER = :owner AND I.TABLE_NAME = :name
ORDER BY I.INDEX_NAME, C.COLUMN_POSITION)sql";

// One row per constraint column. A foreign key's referenced key may belong to another
// schema (R_OWNER): it is paired on its own owner, and each column with the referenced
// column at the same position, so the referenced columns come in the key's order.
// Primary keys first, then unique keys, foreign keys, checks, read-only constraints and
// the rest; named constraints before generated ones.
inline constexpr const char* FillConstraints =
    R"sql(SELECT A.CONSTRAINT_NAME, C.COLUMN_NAME, A.CONSTRAINT_TYPE, A.R_OWNER,
  D.TABLE_NAME, D.COLUMN_NAME AS REFCOLUMN, A.R_CONSTRAINT_NAME, A.DELETE_RULE, A.STATUS,
  A.SEARCH_CONDITION, A.GENERATED, C.POSITION
FROM SYS.ALL_CONSTRAINTS A
JOIN SYS.ALL_CONS_COLUMNS C ON C.OWNER = A.OWNER AND C.CONSTRAINT_NAME = A.CONSTRAINT_NAME
LEFT JOIN SYS.ALL_CONS_COLUMNS D
  ON D.OWNER = A.R_OWNER AND D.CONSTRAINT_NAME = A.R_CONSTRAINT_NAME
  AND D.POSITION = C.POSITION
WHERE A.OWNER = :owner AND A.TABLE_NAME = :name
ORDER BY DECODE(A.CONSTRAINT_TYPE, 'P', 1, 'U', 2, 'R', 3, 'C', 4, 'O', 5, 6),
  A.GENERATED DESC, A.CONSTRAINT_NAME, C.POSITION)sql";

// Foreign keys of any schema that point at the table's primary or unique keys.
inline constexpr const char* FillReferences =
    R"sql(SELECT DISTINCT R.OWNER, R.TABLE_NAME, R.CONSTRAINT_NAME
FROM SYS.ALL_CONSTRAINTS R
JOIN SYS.ALL_CONSTRAINTS K ON K.OWNER = R.R_OWNER AND K.CONSTRAINT_NAME = R.R_CONSTRAINT_NAME
WHERE R.CONSTRAINT_TYPE = 'R' AND K.CONSTRAINT_TYPE IN ('P', 'U')
  AND K.OWNER = :owner AND K.TABLE_NAME = :name
ORDER BY R.TABLE_NAME, R.CONSTRAINT_NAME)sql";

inline constexpr const char* FillDependencies = R"sql(SELECT DISTINCT OWNER, NAME, TYPE
FROM SYS.ALL_DEPENDENCIES
WHERE REFERENCED_OWNER = :owner AND REFERENCED_NAME = :name
ORDER BY NAME)sql";

// Handed out as text with the owner as a literal.
inline constexpr const char* GetPrograms = R"sql(SELECT OBJECT_NAME, OBJECT_TYPE, STATUS
FROM SYS.ALL_OBJECTS
WHERE OBJECT_TYPE IN ('FUNCTION', 'PROCEDURE', 'PACKAGE', 'TRIGGER', 'JAVA SOURCE')
  AND OWNER = %OWNERS%
ORDER BY OBJECT_NAME)sql";

// NUM_ROWS is NULL for a table never analysed.
inline constexpr const char* GetRowCount =
    R"sql(SELECT NUM_ROWS FROM SYS.ALL_ALL_TABLES WHERE OWNER = :owner AND TABLE_NAME = :name)sql";

inline constexpr const char* DataTypes =
    "BFILE\nBLOB\nCHAR\nCLOB\nDATE\nDECIMAL\nDOUBLE PRECISION\nFLOAT\nINTERVAL\nNCHAR\nNCLOB\n"
    "NUMBER\nRAW\nTABLE\nTIME\nTIMESTAMP\nVARCHAR\nVARCHAR2";

} // namespace OraCatalogSql
