#pragma once

// What the tablespaces window reads of an Oracle tablespace's use. Reading the SYS views
// needs a grant; the values are bound.
namespace TablespaceUsageSql
{

// Segment counts and sizes per owner and segment type.
inline constexpr const char* SegmentSummary = R"sql(SELECT S.OWNER,
  S.SEGMENT_TYPE AS "SEGMENT TYPE", COUNT(*) AS "SEGMENTS NR",
  SUBSTR(SUM(S.BYTES / 1024), 1, 10) || ' K' AS USED
FROM SYS.DBA_SEGMENTS S
WHERE S.TABLESPACE_NAME = :name
GROUP BY S.OWNER, S.SEGMENT_TYPE
ORDER BY 1, 2)sql";

// Used extents and free chunks grouped by size; the last column, BYTES, orders the rows and
// picks the extents' owners.
inline constexpr const char* ExtentSummary =
    R"sql(SELECT SUBSTR(BYTES / 1024, 1, 10) || ' K' "EXTENT SIZE",
  COUNT(*) "EXTENTS NR", SUBSTR(SUM(BYTES) / 1024, 1, 10) || ' K' SPACE,
  'Used Extents' USAGE, BYTES
FROM SYS.DBA_EXTENTS
WHERE TABLESPACE_NAME = :name
GROUP BY TABLESPACE_NAME, BYTES / 1024, BYTES
UNION
SELECT SUBSTR(BYTES / 1024, 1, 10) || ' K', COUNT(*),
  SUBSTR(SUM(BYTES) / 1024, 1, 10) || ' K', 'Free Chunks', TO_NUMBER(NULL)
FROM SYS.DBA_FREE_SPACE
WHERE TABLESPACE_NAME = :name
GROUP BY TABLESPACE_NAME, BYTES / 1024
ORDER BY BYTES, 2)sql";

// The segments of one type, of every owner.
inline constexpr const char* SegmentDetail =
    R"sql(SELECT /*+FIRST_ROWS*/ S.SEGMENT_NAME, S.SEGMENT_TYPE,
  SUBSTR(S.BYTES / 1024, 1, 10) || ' K' KBYTES, S.BLOCKS, S.EXTENTS,
  SUBSTR(S.NEXT_EXTENT / 1024, 1, 10) || ' K' NEXT_EXTENT,
  SUBSTR(ROUND(S.PCT_INCREASE), 1, 7) || ' %' PCT_INCREASE, S.MAX_EXTENTS,
  S.MAX_EXTENTS - S.EXTENTS FREE_EXTENTS,
  SUBSTR(ROUND(DECODE(S.MAX_EXTENTS, NULL, NULL, 0, NULL, S.EXTENTS / S.MAX_EXTENTS) * 100), 1, 7)
    || ' %' PCT_EXTENTS
FROM SYS.DBA_SEGMENTS S
WHERE TABLESPACE_NAME = :name AND SEGMENT_TYPE = :type
ORDER BY FREE_EXTENTS)sql";

// The segments owning extents of one size (-1 for none).
inline constexpr const char* ExtentOwners = R"sql(SELECT /*+FIRST_ROWS*/ X.OWNER, X.SEGMENT_NAME,
  X.SEGMENT_TYPE, COUNT(*) NUM_EXTENTS
FROM SYS.DBA_EXTENTS X
WHERE X.TABLESPACE_NAME = :name AND X.BYTES = :bytes
GROUP BY X.OWNER, X.SEGMENT_NAME, X.SEGMENT_TYPE
ORDER BY 1, 2, 3)sql";

} // namespace TablespaceUsageSql
