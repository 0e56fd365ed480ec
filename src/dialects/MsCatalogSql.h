#pragma once

// The catalog statements of the SQL Server dialect, for SQL Server 2005 and later: every
// statement reads the sys.* catalog views, which all these releases have alike, so no
// statement differs between server versions. Values are bound as ":name" parameters; a table
// or program is looked up with OBJECT_ID of its bracket-quoted name, so blanks, dots and
// brackets inside a name keep it one name. Where a statement is handed out as text (columns,
// programs), the dialect pastes the value in as an N'...' literal with its quotes doubled.
// Names and texts are read as nvarchar: nothing outside Latin-1 is lost on the way.
namespace MsCatalogSql
{

// The default schema is the owner that unqualified names resolve to; it is what the catalog
// filters and new objects use.
inline constexpr const char* ReadCurrentUser =
    R"sql(SELECT CAST(USER_NAME() AS nvarchar(128)) AS user_name,
  DATABASE_PRINCIPAL_ID() AS user_id,
  CAST(SCHEMA_NAME() AS nvarchar(128)) AS default_schema)sql";

inline constexpr const char* ReadVersion =
    R"sql(SELECT CAST(@@VERSION AS nvarchar(300)) AS version)sql";

inline constexpr const char* GetSchemas =
    R"sql(SELECT CAST(name AS nvarchar(128)) AS name, state_desc AS status, create_date AS crdate
FROM sys.databases
ORDER BY name)sql";

// Listing statements, handed out as text: the user-tables filter goes between head and order.
inline constexpr const char* GetTablesHead =
    R"sql(SELECT CAST(SCHEMA_NAME(o.schema_id) AS nvarchar(128)) AS sUser,
  CAST(o.name AS nvarchar(128)) AS sName
FROM sys.objects o
WHERE o.type = 'U')sql";

inline constexpr const char* UserTablesOnly = R"sql(
  AND o.is_ms_shipped = 0)sql";

inline constexpr const char* GetTablesOrder = R"sql(
ORDER BY sUser, sName)sql";

inline constexpr const char* GetViews =
    R"sql(SELECT CAST(SCHEMA_NAME(o.schema_id) AS nvarchar(128)) AS sUser,
  CAST(o.name AS nvarchar(128)) AS sName
FROM sys.objects o
WHERE o.type = 'V'
ORDER BY sUser, sName)sql";

// prec is the size in characters for text types (-1 for the max types), in digits for
// numbers; scale only for exact numerics, else NULL.
inline constexpr const char* GetColumns =
    R"sql(SELECT CAST(c.name AS nvarchar(128)) AS column_name,
  CAST(TYPE_NAME(c.user_type_id) AS nvarchar(128)) AS data_type,
  COLUMNPROPERTY(c.object_id, c.name, 'Precision') AS prec,
  CAST(c.is_computed AS int) AS iscomputed,
  CAST(c.is_nullable AS int) AS isnullable,
  CASE WHEN TYPE_NAME(c.system_type_id) IN ('decimal', 'numeric') THEN c.scale END AS scale,
  c.column_id AS colid,
  c.user_type_id AS usertype,
  CAST(c.max_length AS int) AS length,
  c.system_type_id AS xtype,
  d.definition AS def,
  CAST(d.name AS nvarchar(128)) AS default_constraint,
  CAST(OBJECT_NAME(c.rule_object_id) AS nvarchar(128)) AS domain,
  CASE COLUMNPROPERTY(c.object_id, c.name, 'UsesAnsiTrim')
    WHEN 1 THEN 'no' WHEN 0 THEN 'yes' ELSE '(n/a)' END AS TrimTrailingBlanks,
  COLUMNPROPERTY(c.object_id, c.name, 'IsIdNotForRepl') AS IsIdNotForRepl,
  CAST(c.is_rowguidcol AS int) AS IsRowGuidCol
FROM sys.columns c
LEFT JOIN sys.default_constraints d ON d.object_id = c.default_object_id
WHERE c.object_id = OBJECT_ID(:table)
ORDER BY c.column_id)sql";

// When an index's statistics were last updated, as text; "#statistics#" in the index
// statements.
inline constexpr const char* IndexStatistics = R"sql(CASE
    WHEN STATS_DATE(i.object_id, i.index_id) IS NULL
         AND EXISTS (SELECT * FROM sys.partitions p
                     WHERE p.object_id = i.object_id AND p.index_id < 2 AND p.rows > 0)
      THEN 'Statistics not updated, but should be.'
    WHEN STATS_DATE(i.object_id, i.index_id) IS NOT NULL
      THEN CONVERT(varchar(10), STATS_DATE(i.object_id, i.index_id), 101)
    ELSE 'Statistics not updated because of no rows in table.'
  END)sql";

// One row per key column, in index and key order.
inline constexpr const char* FillIndexes =
    R"sql(SELECT i.index_id AS indid, i.data_space_id AS groupid,
  CAST(i.name AS nvarchar(128)) AS name, ic.key_ordinal AS keyno,
  CAST(c.name AS nvarchar(128)) AS column_name,
  CASE WHEN i.is_primary_key = 1 THEN 'Primary Key'
       WHEN i.is_unique_constraint = 1 THEN 'Unique'
       ELSE '' END AS typ,
  #statistics# AS [Statistics Updated]
FROM sys.indexes i
JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id
JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id
WHERE i.object_id = OBJECT_ID(:table) AND i.index_id > 0 AND i.is_hypothetical = 0
  AND ic.is_included_column = 0
ORDER BY i.index_id, ic.key_ordinal, ic.index_column_id)sql";

// Foreign keys (one row per key column, letter R), checks (one row, letter C), then primary
// keys, unique constraints and other indexes (one row per key column; P, U or empty). The
// rows of one constraint stay together: letter, then name, then key position.
inline constexpr const char* FillConstraints =
    R"sql(SELECT fkc.constraint_column_id AS keyno, CAST('R' AS nvarchar(2)) AS xtype,
  CAST(fk.name AS nvarchar(128)) AS sConstraint,
  CAST(OBJECT_NAME(fk.parent_object_id) AS nvarchar(128)) AS sTable,
  CAST(COL_NAME(fkc.parent_object_id, fkc.parent_column_id) AS nvarchar(128)) AS sColumn,
  CAST(OBJECT_SCHEMA_NAME(fk.referenced_object_id) + N'.' + OBJECT_NAME(fk.referenced_object_id)
       AS nvarchar(257)) AS sRefTable,
  CAST(COL_NAME(fkc.referenced_object_id, fkc.referenced_column_id) AS nvarchar(128)) AS sRefColumn,
  CASE fk.update_referential_action WHEN 1 THEN 1 ELSE 0 END AS IsUpdateCascade,
  CASE fk.delete_referential_action WHEN 1 THEN 1 ELSE 0 END AS IsDeleteCascade,
  CAST(NULL AS nvarchar(max)) AS search_condition
FROM sys.foreign_keys fk
JOIN sys.foreign_key_columns fkc ON fkc.constraint_object_id = fk.object_id
WHERE fk.parent_object_id = OBJECT_ID(:table)
UNION ALL
SELECT NULL, 'C', cc.name, OBJECT_NAME(cc.parent_object_id),
  COL_NAME(cc.parent_object_id, cc.parent_column_id), NULL, NULL, NULL, NULL, cc.definition
FROM sys.check_constraints cc
WHERE cc.parent_object_id = OBJECT_ID(:table)
UNION ALL
SELECT ic.key_ordinal,
  CASE WHEN i.is_primary_key = 1 THEN 'P' WHEN i.is_unique_constraint = 1 THEN 'U' ELSE '' END,
  i.name, OBJECT_NAME(i.object_id), c.name, '', '', NULL, NULL, ''
FROM sys.indexes i
JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id
JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id
WHERE i.object_id = OBJECT_ID(:table) AND i.index_id > 0 AND i.is_hypothetical = 0
  AND ic.is_included_column = 0
ORDER BY xtype DESC, sConstraint, keyno)sql";

// Database users and Windows users and groups, not roles.
inline constexpr const char* OpenUsers =
    R"sql(SELECT principal_id AS user_id, CAST(name AS nvarchar(128)) AS username,
  create_date AS created
FROM sys.database_principals
WHERE type IN ('S', 'U', 'G', 'E', 'X')
ORDER BY principal_id)sql";

// Programs with a source: "#types#" is the list of type codes. A disabled trigger is not in
// force: "N".
inline constexpr const char* ProgramsHead =
    R"sql(SELECT CAST(o.name AS nvarchar(128)) AS name, RTRIM(o.type) AS xtype,
  CASE WHEN tr.is_disabled = 1 THEN 'N' ELSE 'Y' END AS enabled
FROM sys.objects o
JOIN sys.sql_modules m ON m.object_id = o.object_id
LEFT JOIN sys.triggers tr ON tr.object_id = o.object_id
WHERE o.type IN (#types#))sql";

// A table's trigger as the programs list shows it (of the user's schema, else of dbo): its
// name and its table's, each with its schema and bracket-quoted by the server, and whether it
// is in force.
inline constexpr const char* TriggerOfTable = R"sql(SELECT
  QUOTENAME(SCHEMA_NAME(o.schema_id)) + N'.' + QUOTENAME(o.name) AS triggername,
  QUOTENAME(OBJECT_SCHEMA_NAME(t.parent_id)) + N'.' + QUOTENAME(OBJECT_NAME(t.parent_id))
    AS tablename,
  CASE WHEN t.is_disabled = 1 THEN 'N' ELSE 'Y' END AS enabled
FROM sys.triggers t
JOIN sys.objects o ON o.object_id = t.object_id
WHERE t.parent_class = 1 AND o.name = :name
  AND o.schema_id IN (SCHEMA_ID(:owner), SCHEMA_ID(N'dbo'))
ORDER BY CASE WHEN o.schema_id = SCHEMA_ID(N'dbo') THEN 1 ELSE 0 END)sql";

inline constexpr const char* AllProgramTypes = R"sql('FN','P','TR','IF','TF','RF','X')sql";

inline constexpr const char* ProgramsOfOwner = R"sql(
  AND o.schema_id = SCHEMA_ID(:owner)
ORDER BY name)sql";

// "#order#" is the sort column.
inline constexpr const char* ProgramsOfOwnerAndDbo = R"sql(
  AND o.schema_id IN (SCHEMA_ID(:owner), SCHEMA_ID(N'dbo'))
ORDER BY #order#, name)sql";

// Indexes of user tables and views, named schema.table.index as the indexes window lists
// them.
inline constexpr const char* FillAllIndexes =
    R"sql(SELECT i.index_id AS indid, CAST(i.name AS nvarchar(128)) AS sName,
  CAST(SCHEMA_NAME(o.schema_id) + N'.' + o.name AS nvarchar(257)) AS sTable
FROM sys.indexes i
JOIN sys.objects o ON o.object_id = i.object_id
WHERE i.index_id > 0 AND i.is_hypothetical = 0 AND o.is_ms_shipped = 0 AND o.type IN ('U', 'V')
ORDER BY sName, sTable)sql";

inline constexpr const char* FillAllConstraints =
    R"sql(SELECT o.object_id AS id, RTRIM(o.type) AS xtype,
  CAST(o.name AS nvarchar(128)) AS sConstraint,
  CASE RTRIM(o.type) WHEN 'F' THEN 'R' WHEN 'UQ' THEN 'U' WHEN 'PK' THEN 'P'
    ELSE RTRIM(o.type) END AS ctype,
  CAST(OBJECT_SCHEMA_NAME(o.parent_object_id) + N'.' + OBJECT_NAME(o.parent_object_id)
       AS nvarchar(257)) AS sTable
FROM sys.objects o
WHERE o.is_ms_shipped = 0 AND o.type IN ('F', 'D', 'C', 'UQ', 'PK')
ORDER BY sConstraint)sql";

// The default schema's table first when several schemas hold one of that name.
inline constexpr const char* ShowTableProperties =
    R"sql(SELECT CAST(o.name AS nvarchar(128)) AS TABLE_NAME,
  CAST(SCHEMA_NAME(o.schema_id) AS nvarchar(128)) AS USER_NAME, o.*
FROM sys.objects o
WHERE o.name = :table AND o.type = 'U'
ORDER BY CASE WHEN o.schema_id = SCHEMA_ID() THEN 0 ELSE 1 END, o.schema_id)sql";

inline constexpr const char* ShowViewProperties =
    R"sql(SELECT CAST(o.name AS nvarchar(128)) AS VIEW_NAME,
  CAST(SCHEMA_NAME(o.schema_id) AS nvarchar(128)) AS USER_NAME, o.*
FROM sys.objects o
WHERE o.name = :view AND o.type = 'V'
ORDER BY CASE WHEN o.schema_id = SCHEMA_ID() THEN 0 ELSE 1 END, o.schema_id)sql";

// The index named schema.table.index: the table is part of the match, for index names are
// unique only within their table. One row per key column.
inline constexpr const char* ShowIndexProperties =
    R"sql(SELECT CAST(c.name AS nvarchar(128)) AS column_name,
  CAST(o.name AS nvarchar(128)) AS [table],
  CAST(SCHEMA_NAME(o.schema_id) AS nvarchar(128)) AS [schema],
  i.object_id AS id, i.index_id AS indid, i.data_space_id AS groupid,
  i.type_desc AS index_type,
  CASE WHEN i.is_primary_key = 1 THEN 'Primary Key'
       WHEN i.is_unique_constraint = 1 THEN 'Unique'
       ELSE '' END AS type,
  #statistics# AS [Statistics Updated],
  CAST(i.is_unique AS int) AS is_unique, CAST(i.is_disabled AS int) AS is_disabled,
  i.fill_factor AS origfillfactor,
  (SELECT SUM(p.rows) FROM sys.partitions p
   WHERE p.object_id = i.object_id AND p.index_id = i.index_id) AS rows,
  (SELECT SUM(a.data_pages) FROM sys.partitions p
   JOIN sys.allocation_units a
     ON a.container_id = CASE WHEN a.type = 2 THEN p.partition_id ELSE p.hobt_id END
   WHERE p.object_id = i.object_id AND p.index_id = i.index_id) AS dpages,
  (SELECT SUM(a.used_pages) FROM sys.partitions p
   JOIN sys.allocation_units a
     ON a.container_id = CASE WHEN a.type = 2 THEN p.partition_id ELSE p.hobt_id END
   WHERE p.object_id = i.object_id AND p.index_id = i.index_id) AS used,
  (SELECT SUM(a.total_pages) FROM sys.partitions p
   JOIN sys.allocation_units a
     ON a.container_id = CASE WHEN a.type = 2 THEN p.partition_id ELSE p.hobt_id END
   WHERE p.object_id = i.object_id AND p.index_id = i.index_id) AS reserved
FROM sys.indexes i
JOIN sys.objects o ON o.object_id = i.object_id
JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id
JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id
WHERE SCHEMA_NAME(o.schema_id) + N'.' + o.name + N'.' + i.name = :index
  AND i.index_id > 0 AND i.is_hypothetical = 0 AND ic.is_included_column = 0
ORDER BY i.index_id, ic.key_ordinal, ic.index_column_id)sql";

// One row per key column (one row for a check or default); the default schema's constraint
// when several schemas hold one of that name.
inline constexpr const char* ShowConstraintProperties =
    R"sql(SELECT CAST(col.name AS nvarchar(128)) AS sColumn,
  CAST(OBJECT_NAME(o.parent_object_id) AS nvarchar(128)) AS Table_Name,
  RTRIM(o.type) AS xtype,
  COALESCE(cc.definition, dc.definition) AS search_condition,
  CAST(OBJECT_SCHEMA_NAME(fk.referenced_object_id) + N'.' + OBJECT_NAME(fk.referenced_object_id)
       AS nvarchar(257)) AS Ref_Table,
  CAST(COL_NAME(fkc.referenced_object_id, fkc.referenced_column_id) AS nvarchar(128)) AS Ref_Column,
  CASE fk.update_referential_action WHEN 1 THEN 1 WHEN 0 THEN 0 END AS IsUpdateCascade,
  CASE fk.delete_referential_action WHEN 1 THEN 1 WHEN 0 THEN 0 END AS IsDeleteCascade
FROM sys.objects o
LEFT JOIN sys.check_constraints cc ON cc.object_id = o.object_id
LEFT JOIN sys.default_constraints dc ON dc.object_id = o.object_id
LEFT JOIN sys.foreign_keys fk ON fk.object_id = o.object_id
LEFT JOIN sys.foreign_key_columns fkc ON fkc.constraint_object_id = o.object_id
LEFT JOIN sys.key_constraints kc ON kc.object_id = o.object_id
LEFT JOIN sys.index_columns ic
  ON ic.object_id = kc.parent_object_id AND ic.index_id = kc.unique_index_id
LEFT JOIN sys.columns col
  ON col.object_id = o.parent_object_id
 AND col.column_id = COALESCE(fkc.parent_column_id, ic.column_id, cc.parent_column_id,
                              dc.parent_column_id)
WHERE o.object_id = (SELECT TOP (1) x.object_id FROM sys.objects x
                     WHERE x.name = :constraint AND x.type IN ('F', 'D', 'C', 'UQ', 'PK')
                     ORDER BY CASE WHEN x.schema_id = SCHEMA_ID() THEN 0 ELSE 1 END,
                              x.schema_id)
ORDER BY COALESCE(fkc.constraint_column_id, ic.key_ordinal))sql";

// The whole text of a program as one nvarchar(max) value: no pieces to put in order, no
// line cut where a piece ends.
inline constexpr const char* GetSource = R"sql(SELECT m.definition AS text
FROM sys.sql_modules m
WHERE m.object_id = OBJECT_ID(:name))sql";

inline constexpr const char* ProgramExists = R"sql(SELECT m.object_id AS id
FROM sys.sql_modules m
WHERE m.object_id = OBJECT_ID(:name))sql";

// Run as text on the connection: "#name#" is the name as an N'...' literal, "#kind#" the
// kind word, "#quoted#" the bracket-quoted name.
inline constexpr const char* DropProgram = "IF OBJECT_ID(#name#) IS NOT NULL\n"
                                           "BEGIN\n"
                                           "\tDROP #kind# #quoted#\n"
                                           "END";

// "#table#" and "#index#" are the bracket-quoted names.
inline constexpr const char* DropIndex = R"sql(IF EXISTS (SELECT * FROM sys.indexes
WHERE object_id = OBJECT_ID(:table) AND name = :index)
DROP INDEX #index# ON #table#)sql";

inline constexpr const char* GetRowCount = R"sql(SELECT SUM(p.rows) AS rows
FROM sys.partitions p
WHERE p.object_id = OBJECT_ID(:table) AND p.index_id < 2)sql";

} // namespace MsCatalogSql
