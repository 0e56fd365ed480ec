#pragma once

// The catalog statements of the SQL Anywhere dialect, read from the SYS tables. Values are
// ":NAME" parameters; the listing statements that are handed out as text get the current
// user written in as a quoted literal instead. Owners are the tables' creators by name.
namespace SybaseCatalogSql
{

inline constexpr const char* ReadCurrentUser = R"sql(select user as usr)sql";

inline constexpr const char* ReadVersion =
    R"sql(SELECT property('ProductName') || @@version as ver)sql";

inline constexpr const char* GetTables =
    R"sql(SELECT TABLE_ID, TABLE_NAME sName, TABLE_TYPE, REMARKS, user_name(CREATOR) as sOwner
FROM SYS.SYSTABLE
WHERE TABLE_TYPE IN ('BASE','GBL TEMP'))sql";

inline constexpr const char* GetViews =
    R"sql(SELECT TABLE_ID, TABLE_NAME sName, TABLE_TYPE, REMARKS, user_name(CREATOR) as sOwner
FROM SYS.SYSTABLE
WHERE TABLE_TYPE = 'VIEW')sql";

// Without the system objects a list holds the current user's objects only.
inline constexpr const char* OwnerFilter = R"sql( AND user_name(CREATOR) = :CURRENT_USER)sql";

inline constexpr const char* OrderByTableName = R"sql( ORDER BY TABLE_NAME)sql";

// The table by name alone, whatever its creator; a column of a type without a user type
// still comes (the outer join).
inline constexpr const char* GetColumns =
    R"sql(SELECT C.COLUMN_NAME, C.PKEY, C."DEFAULT", C.NULLS, C.REMARKS, D.DOMAIN_NAME, C.WIDTH,
  C.SCALE, U.TYPE_NAME
FROM SYS.SYSCOLUMN C
  JOIN SYS.SYSTABLE T ON C.TABLE_ID = T.TABLE_ID
  JOIN SYS.SYSDOMAIN D ON D.DOMAIN_ID = C.DOMAIN_ID
  LEFT OUTER JOIN SYS.SYSUSERTYPE U ON U.TYPE_ID = C.USER_TYPE
WHERE T.TABLE_NAME = :TABLE_NAME
ORDER BY C.COLUMN_ID)sql";

// One row per index column; ordered by index first, so that each index's columns come
// together in key order.
inline constexpr const char* FillIndexes =
    R"sql(SELECT I.INDEX_NAME, C.COLUMN_NAME, I."UNIQUE", I.INDEX_TYPE, I.REMARKS, IC."ORDER"
FROM SYS.SYSINDEX I, SYS.SYSIXCOL IC, SYS.SYSCOLUMN C, SYS.SYSTABLE T
WHERE T.TABLE_NAME = :TABLE_NAME AND IC.TABLE_ID = I.TABLE_ID AND IC.INDEX_ID = I.INDEX_ID
  AND C.TABLE_ID = IC.TABLE_ID AND C.COLUMN_ID = IC.COLUMN_ID AND T.TABLE_ID = I.TABLE_ID
ORDER BY I.INDEX_NAME, IC.SEQUENCE)sql";

inline constexpr const char* FillAllIndexes =
    R"sql(SELECT INDEX_NAME, INDEX_ID, REMARKS FROM SYS.SYSINDEX ORDER BY INDEX_NAME)sql";

inline constexpr const char* OpenUsers = R"sql(SELECT USER_ID,USER_NAME FROM SYS.SYSUSERPERMS)sql";

inline constexpr const char* Procedures =
    R"sql(SELECT P.PROC_NAME name, 'PROC' TYPE, P.REMARKS, user_name(P.CREATOR) as OWNER
FROM SYS.SYSPROCEDURE P
WHERE user_name(P.CREATOR) = :CURRENT_USER)sql";

// A trigger is listed under the creator of its table.
inline constexpr const char* Triggers =
    R"sql(SELECT TR.TRIGGER_NAME name, 'TRIGGER' TYPE, TR.REMARKS, user_name(T.CREATOR) as OWNER
FROM SYS.SYSTRIGGER TR, SYS.SYSTABLE T
WHERE TR.TRIGGER_NAME IS NOT NULL AND user_name(T.CREATOR) = :CURRENT_USER
  AND TR.TABLE_ID = T.TABLE_ID)sql";

inline constexpr const char* ShowTableProperties =
    R"sql(SELECT * FROM SYS.SYSTABLE WHERE TABLE_NAME = :TABLE_NAME)sql";

// One row per key column, in key order.
inline constexpr const char* ShowIndexProperties =
    R"sql(SELECT I.*, IC."ORDER", C.COLUMN_NAME, F.DBSPACE_NAME, T.TABLE_NAME,
  user_name(T.CREATOR) as TABLE_OWNER
FROM SYS.SYSINDEX I, SYS.SYSIXCOL IC, SYS.SYSCOLUMN C, SYS.SYSTABLE T, SYS.SYSFILE F
WHERE I.INDEX_NAME = :INDEX_NAME AND IC.TABLE_ID = I.TABLE_ID AND IC.INDEX_ID = I.INDEX_ID
  AND C.TABLE_ID = IC.TABLE_ID AND C.COLUMN_ID = IC.COLUMN_ID AND T.TABLE_ID = I.TABLE_ID
  AND F.FILE_ID = I.FILE_ID
ORDER BY IC.SEQUENCE)sql";

inline constexpr const char* GetSource =
    R"sql(SELECT PROC_DEFN FROM SYSPROCEDURE WHERE proc_name = :PROC_NAME)sql";

} // namespace SybaseCatalogSql
