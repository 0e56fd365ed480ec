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

// Object lists. "%KINDS%" takes the fixed object-type words of the kinds asked for.
// A trigger that compiled may still be disabled: its own state comes with its row.
inline constexpr const char* FillPrograms =
    R"sql(SELECT O.OBJECT_NAME, O.OBJECT_TYPE, O.STATUS, T.STATUS AS TRIGGER_STATUS
FROM SYS.ALL_OBJECTS O
LEFT JOIN SYS.ALL_TRIGGERS T
  ON O.OBJECT_TYPE = 'TRIGGER' AND T.OWNER = O.OWNER AND T.TRIGGER_NAME = O.OBJECT_NAME
WHERE O.OWNER = :owner AND O.OBJECT_TYPE IN (%KINDS%)
ORDER BY %ORDER%)sql";

inline constexpr const char* ProgramsByName = "O.OBJECT_NAME";
inline constexpr const char* ProgramsByType = "O.OBJECT_TYPE, O.OBJECT_NAME";

// The procedures and functions a package declares.
inline constexpr const char* PackageMembers = R"sql(SELECT DISTINCT PROCEDURE_NAME
FROM SYS.ALL_PROCEDURES
WHERE OWNER = :owner AND OBJECT_NAME = :name AND PROCEDURE_NAME IS NOT NULL
ORDER BY PROCEDURE_NAME)sql";

// Names beginning with "/" are the server's generated short names of long Java names.
inline constexpr const char* FillJavaObjects = R"sql(SELECT OBJECT_NAME, OBJECT_TYPE, STATUS
FROM SYS.ALL_OBJECTS
WHERE OWNER = :owner AND OBJECT_TYPE IN (%KINDS%) AND SUBSTR(OBJECT_NAME, 1, 1) <> '/'
ORDER BY %ORDER%)sql";

inline constexpr const char* ObjectsByName = "OBJECT_NAME";
inline constexpr const char* ObjectsByType = "OBJECT_TYPE, OBJECT_NAME";

inline constexpr const char* FillAllIndexes =
    R"sql(SELECT INDEX_NAME sName, STATUS, OWNER, GENERATED, TABLE_NAME, TABLE_OWNER
FROM SYS.ALL_INDEXES
WHERE OWNER = :owner
ORDER BY INDEX_NAME)sql";

inline constexpr const char* FillAllConstraints =
    R"sql(SELECT CONSTRAINT_TYPE, CONSTRAINT_NAME, STATUS, GENERATED, TABLE_NAME
FROM SYS.ALL_CONSTRAINTS
WHERE OWNER = :owner
ORDER BY CONSTRAINT_NAME)sql";

inline constexpr const char* FillTypes = R"sql(SELECT OBJECT_NAME, STATUS
FROM SYS.ALL_OBJECTS
WHERE OBJECT_TYPE = 'TYPE' AND OWNER = :owner
ORDER BY OBJECT_NAME)sql";

// Directories belong to SYS whoever made them: all that the user may see are listed.
inline constexpr const char* FillDirectories = R"sql(SELECT OBJECT_NAME, STATUS
FROM SYS.ALL_OBJECTS
WHERE OBJECT_TYPE = 'DIRECTORY'
ORDER BY OBJECT_NAME)sql";

inline constexpr const char* FillSynonyms = R"sql(SELECT OBJECT_NAME, STATUS
FROM SYS.ALL_OBJECTS
WHERE OBJECT_TYPE = 'SYNONYM' AND OWNER = :owner
  AND SUBSTR(OBJECT_NAME, 1, 1) <> '/' AND INSTR(OBJECT_NAME, '/') = 0
ORDER BY OBJECT_NAME)sql";

inline constexpr const char* FillDBLinks =
    R"sql(SELECT DB_LINK FROM SYS.ALL_DB_LINKS WHERE OWNER = :owner ORDER BY DB_LINK)sql";

inline constexpr const char* FillJobs = R"sql(SELECT JOB AS JOBINDEX, WHAT, BROKEN
FROM ALL_JOBS
WHERE SCHEMA_USER = :owner
ORDER BY JOB)sql";

// Reading the DBA views needs a grant.
inline constexpr const char* FillTablespaces = R"sql(SELECT A.TABLESPACE_NAME AS "Name",
  LPAD(SUBSTR(ROUND(A.BYTES / (1024 * 1024)), 1, 10) || ' M', 8) AS "Size total",
  LPAD(SUBSTR(ROUND(NVL(B.BYTES, 0) / (1024 * 1024)), 1, 10) || ' M', 8) AS "Size used",
  LPAD(SUBSTR(ROUND(100 * NVL(B.BYTES, 0) / A.BYTES), 1, 7) || ' %', 12) AS "Percent used",
  A.BLOCKS AS "Blocks total", NVL(B.BLOCKS, 0) AS "Blocks used"
FROM (SELECT TABLESPACE_NAME, SUM(BLOCKS) AS BLOCKS, SUM(BYTES) AS BYTES
      FROM DBA_DATA_FILES GROUP BY TABLESPACE_NAME) A
LEFT JOIN (SELECT TABLESPACE_NAME, SUM(BLOCKS) AS BLOCKS, SUM(BYTES) AS BYTES
           FROM DBA_SEGMENTS GROUP BY TABLESPACE_NAME) B
  ON B.TABLESPACE_NAME = A.TABLESPACE_NAME
ORDER BY A.TABLESPACE_NAME)sql";

// Property grids: one row per field of the first row.
inline constexpr const char* ShowTableProperties = R"sql(SELECT T.*, C.COMMENTS
FROM SYS.ALL_ALL_TABLES T
JOIN SYS.ALL_TAB_COMMENTS C
  ON C.OWNER = T.OWNER AND C.TABLE_NAME = T.TABLE_NAME AND C.TABLE_TYPE = 'TABLE'
WHERE T.OWNER = :owner AND T.TABLE_NAME = :name)sql";

inline constexpr const char* ShowViewProperties =
    R"sql(SELECT V.VIEW_NAME, V.OWNER, V.TEXT_LENGTH, V.TYPE_TEXT_LENGTH, V.TYPE_TEXT,
  V.OID_TEXT_LENGTH, V.OID_TEXT, V.VIEW_TYPE_OWNER, V.VIEW_TYPE, C.COMMENTS, V.TEXT
FROM SYS.ALL_VIEWS V
JOIN SYS.ALL_TAB_COMMENTS C
  ON C.OWNER = V.OWNER AND C.TABLE_NAME = V.VIEW_NAME AND C.TABLE_TYPE = 'VIEW'
WHERE V.OWNER = :owner AND V.VIEW_NAME = :name)sql";

inline constexpr const char* ShowSequenceProperties = R"sql(SELECT *
FROM SYS.ALL_SEQUENCES
WHERE SEQUENCE_OWNER = :owner AND SEQUENCE_NAME = :name)sql";

inline constexpr const char* ShowTablespaceProperties = R"sql(SELECT A.TABLESPACE_NAME,
  LPAD(SUBSTR(ROUND(A.BYTES / (1024 * 1024)), 1, 10) || ' M', 8) AS "Size total",
  LPAD(SUBSTR(ROUND(NVL(B.BYTES, 0) / (1024 * 1024)), 1, 10) || ' M', 8) AS "Size used",
  LPAD(SUBSTR(ROUND(100 * NVL(B.BYTES, 0) / A.BYTES), 1, 7) || ' %', 12) AS "Percent used",
  A.BLOCKS AS "Blocks total", NVL(B.BLOCKS, 0) AS "Blocks used",
  A.AUTOEXTENSIBLE AS "Autoextensible",
  LPAD(SUBSTR(ROUND(A.MAXBYTES / (1024 * 1024)), 1, 10) || ' M', 8) AS "Extensible to",
  A.FILE_NAME AS "File name", M.*
FROM (SELECT TABLESPACE_NAME, SUM(BLOCKS) AS BLOCKS, SUM(BYTES) AS BYTES,
        MAX(AUTOEXTENSIBLE) AS AUTOEXTENSIBLE, SUM(MAXBYTES) AS MAXBYTES,
        MAX(FILE_NAME) AS FILE_NAME
      FROM DBA_DATA_FILES GROUP BY TABLESPACE_NAME) A
LEFT JOIN (SELECT TABLESPACE_NAME, SUM(BLOCKS) AS BLOCKS, SUM(BYTES) AS BYTES
           FROM DBA_SEGMENTS GROUP BY TABLESPACE_NAME) B
  ON B.TABLESPACE_NAME = A.TABLESPACE_NAME
JOIN SYS.USER_TABLESPACES M ON M.TABLESPACE_NAME = A.TABLESPACE_NAME
WHERE A.TABLESPACE_NAME = :name)sql";

inline constexpr const char* ShowTypeProperties = R"sql(SELECT *
FROM SYS.ALL_OBJECTS
WHERE OBJECT_TYPE = 'TYPE' AND OWNER = :owner AND OBJECT_NAME = :name)sql";

// The directory's object row, whoever owns it, as the list finds it.
inline constexpr const char* ShowDirectoryProperties = R"sql(SELECT *
FROM SYS.ALL_OBJECTS
WHERE OBJECT_TYPE = 'DIRECTORY' AND OBJECT_NAME = :name)sql";

inline constexpr const char* ShowSynonymProperties = R"sql(SELECT *
FROM SYS.ALL_SYNONYMS
WHERE OWNER = :owner AND SYNONYM_NAME = :name)sql";

// The link's password stays on the server: PASSWORD tells only whether one is stored.
inline constexpr const char* ShowDBLinkProperties = R"sql(SELECT L.*,
  CASE WHEN UL.PASSWORD IS NULL THEN NULL ELSE '********' END AS PASSWORD
FROM SYS.ALL_DB_LINKS L
LEFT JOIN SYS.USER_DB_LINKS UL ON UL.DB_LINK = L.DB_LINK
WHERE L.OWNER = :owner AND L.DB_LINK = :name)sql";

inline constexpr const char* ShowJobProperties = R"sql(SELECT *
FROM ALL_JOBS
WHERE JOB = :job AND SCHEMA_USER = :owner)sql";

// One row per indexed column, in column order; the rest of the index's fields follow the
// named ones (a name that comes twice is shown once).
inline constexpr const char* ShowIndexProperties = R"sql(SELECT C.COLUMN_NAME, I.TABLE_NAME,
  I.TABLE_OWNER, I.STATUS, I.OWNER, I.INDEX_TYPE, I.COMPRESSION, I.TABLESPACE_NAME,
  I.LAST_ANALYZED, I.PARTITIONED, I.GENERATED,
  DECODE(I.UNIQUENESS, 'UNIQUE', 'Unique', 'Normal') AS UNIQUENESS,
  (SELECT CN.CONSTRAINT_TYPE FROM SYS.ALL_CONSTRAINTS CN
   WHERE CN.OWNER = I.TABLE_OWNER AND CN.TABLE_NAME = I.TABLE_NAME
     AND CN.CONSTRAINT_NAME = I.INDEX_NAME) AS CONSTRAINT_TYPE,
  I.*
FROM SYS.ALL_INDEXES I
JOIN SYS.ALL_IND_COLUMNS C ON C.INDEX_OWNER = I.OWNER AND C.INDEX_NAME = I.INDEX_NAME
WHERE I.OWNER = :owner AND I.INDEX_NAME = :name
ORDER BY C.COLUMN_POSITION)sql";

// One row per constraint column; a foreign key's referenced column (of its own owner's
// key) at the same position.
inline constexpr const char* ShowConstraintProperties = R"sql(SELECT C.COLUMN_NAME, U.TABLE_NAME,
  DECODE(U.CONSTRAINT_TYPE, 'C', 'CHECK/NOT NULL', 'O', 'READ ONLY', 'P', 'PRIMARY KEY',
    'R', 'FOREIGN KEY', 'U', 'UNIQUE KEY') AS CONSTRAINT_TYPE,
  U.STATUS, U.LAST_CHANGE, U.OWNER, U.SEARCH_CONDITION,
  U.R_CONSTRAINT_NAME AS REF_CONSTRAINT_NAME, R.TABLE_NAME AS REF_TABLE_NAME,
  R.COLUMN_NAME AS REF_COLUMN_NAME, U.R_OWNER AS REF_OWNER, U.DELETE_RULE, U.DEFERRABLE,
  U.DEFERRED, U.VALIDATED, U.GENERATED, U.BAD, U.RELY
FROM SYS.ALL_CONSTRAINTS U
JOIN SYS.ALL_CONS_COLUMNS C ON C.OWNER = U.OWNER AND C.CONSTRAINT_NAME = U.CONSTRAINT_NAME
LEFT JOIN SYS.ALL_CONS_COLUMNS R
  ON R.OWNER = U.R_OWNER AND R.CONSTRAINT_NAME = U.R_CONSTRAINT_NAME
  AND R.POSITION = C.POSITION
WHERE U.OWNER = :owner AND U.CONSTRAINT_NAME = :name
ORDER BY C.POSITION)sql";

// Sources and compilation. ":type" is the object type's word ("PACKAGE BODY").
inline constexpr const char* GetSource = R"sql(SELECT TEXT
FROM SYS.ALL_SOURCE
WHERE OWNER = :owner AND NAME = :name AND TYPE = :type
ORDER BY LINE)sql";

// The stored description names the trigger, its timing, events and table; the condition
// is kept apart, without its WHEN.
inline constexpr const char* GetTriggerSource =
    R"sql(SELECT 'create or replace trigger ' || DESCRIPTION ||
  CASE WHEN WHEN_CLAUSE IS NOT NULL THEN 'WHEN (' || WHEN_CLAUSE || ')' || CHR(10) END AS DESCR,
  TRIGGER_BODY
FROM SYS.ALL_TRIGGERS
WHERE OWNER = :owner AND TRIGGER_NAME = :name)sql";

inline constexpr const char* IsObjectValid =
    R"sql(SELECT O.STATUS, T.STATUS AS TRIGGER_STATUS
FROM SYS.ALL_OBJECTS O
LEFT JOIN SYS.ALL_TRIGGERS T
  ON O.OBJECT_TYPE = 'TRIGGER' AND T.OWNER = O.OWNER AND T.TRIGGER_NAME = O.OBJECT_NAME
WHERE O.OWNER = :owner AND O.OBJECT_NAME = :name AND O.OBJECT_TYPE = :type)sql";

// Read after every compile: a compile with errors can end without an error through ODBC.
inline constexpr const char* CompileErrors = R"sql(SELECT LINE, POSITION, TEXT
FROM SYS.ALL_ERRORS
WHERE OWNER = :owner AND NAME = :name AND TYPE = :type
ORDER BY SEQUENCE)sql";

inline constexpr const char* InvalidPrograms = R"sql(SELECT OBJECT_NAME, OBJECT_TYPE
FROM USER_OBJECTS
WHERE STATUS = 'INVALID'
  AND OBJECT_TYPE IN ('FUNCTION', 'PROCEDURE', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER')
ORDER BY OBJECT_TYPE, OBJECT_NAME)sql";

inline constexpr const char* InvalidJavaSources = R"sql(SELECT OBJECT_NAME, OBJECT_TYPE
FROM USER_OBJECTS
WHERE STATUS = 'INVALID' AND OBJECT_TYPE = 'JAVA SOURCE'
ORDER BY OBJECT_NAME)sql";

inline constexpr const char* JavaSourceText = R"sql(SELECT TEXT
FROM USER_SOURCE
WHERE NAME = :name AND TYPE = 'JAVA SOURCE'
ORDER BY LINE)sql";

} // namespace OraCatalogSql
