#pragma once

// The catalog statements of the PostgreSQL dialect, for servers 12 to 18. Values are bound as
// ":name" parameters: OIDs travel as text and are cast on the server, so no OID overflows and
// an empty one binds as NULL and matches nothing. Where a statement is handed out as text (the
// listing statements), the dialect pastes in only the digits of an OID it read itself.
// Statements that differ between server versions stand next to each other.
namespace PgCatalogSql
{

inline constexpr const char* ReadCurrentUser = R"sql(SELECT user as usr)sql";

inline constexpr const char* ReadVersion = R"sql(select version() as ver)sql";

// The keywords a name equal to one must be quoted for: all but the unreserved ones, as the
// server's own quote_ident decides.
inline constexpr const char* ReservedWords =
    R"sql(SELECT upper(word) AS word FROM pg_get_keywords() WHERE catcode <> 'U')sql";

// pg_get_viewdef(oid, boolean): the server pretty-prints expressions.
inline constexpr const char* ProbePrettyExpr =
    R"sql(SELECT proname FROM pg_proc WHERE proname='pg_get_viewdef' AND proargtypes[1]=16)sql";

// The sessions' temporary schemas (pg_temp_N and their pg_toast_temp_N) hold nothing to browse:
// each session sees only its own temporary objects, through its search path.
inline constexpr const char* GetSchemas = R"sql(SELECT OID, NSPNAME FROM pg_namespace
WHERE NSPNAME !~ '^pg_(toast_)?temp_[0-9]+$'
ORDER BY NSPNAME)sql";

inline constexpr const char* SetCurrentSchema =
    R"sql(SELECT OID FROM pg_namespace where NSPNAME = :name)sql";

inline constexpr const char* CurrentSchemaName =
    R"sql(SELECT NSPNAME FROM pg_namespace where OID = CAST(:schemaoid AS oid))sql";

inline constexpr const char* GetRelationOid = R"sql(SELECT oid FROM pg_class
WHERE relname = :name AND relnamespace = CAST(:schemaoid AS oid))sql";

// The kind of the current namespace's relation of that name ('v' a view, 'm' a materialized
// one).
inline constexpr const char* RelationKind = R"sql(SELECT CAST(relkind AS CHAR) AS relkind
FROM pg_class WHERE relname = :name AND relnamespace = CAST(:schemaoid AS oid))sql";

// Listing statements, handed out as text: "#schemaoid#" stands for the current namespace's
// OID. Tables include partitioned tables (kind 'p'); the system switch adds the kind 's'.
// Their readers take names only: the tables' statement reads no descriptions, rights or keys,
// which on a schema of 100,000 tables cost more than the names themselves.
inline constexpr const char* GetTables =
    R"sql(SELECT C.RELNAME AS sName, C.OID, DB.NSPNAME AS sOwner
FROM pg_class C
JOIN pg_namespace DB ON DB.OID = C.RELNAMESPACE
WHERE (C.RELKIND IN ('r', 'p') #system#) AND C.RELNAMESPACE = #schemaoid#
ORDER BY C.RELNAME)sql";

inline constexpr const char* GetTablesSystemKind = R"sql(OR C.RELKIND = 's')sql";

// A view is a relation of kind 'v' or 'm' (materialized), or one with a SELECT rule.
inline constexpr const char* GetViews = R"sql(SELECT C.RELNAME as sName, C.OID, D.DESCRIPTION,
  DB.NSPNAME as sOwner
FROM pg_class C
LEFT OUTER JOIN pg_description D ON D.OBJOID = C.OID AND D.OBJSUBID = 0
LEFT JOIN pg_namespace DB ON DB.OID = C.RELNAMESPACE
WHERE ((C.relhasrules AND (EXISTS (SELECT R.rulename FROM pg_rewrite R
          WHERE R.ev_class = c.oid AND bpchar(R.ev_type) = '1'::bpchar)))
       OR c.relkind IN ('v', 'm'))
  AND C.RELNAMESPACE = #schemaoid#
ORDER BY C.RELNAME)sql";

inline constexpr const char* GetSequences = R"sql(SELECT C.RELNAME as sName, C.OID,
  D.DESCRIPTION, DB.NSPNAME AS sOwner
FROM pg_class C
LEFT OUTER JOIN pg_description D ON D.OBJOID = C.OID AND D.OBJSUBID = 0
LEFT JOIN pg_namespace DB ON DB.OID = C.RELNAMESPACE
WHERE C.RELKIND = 'S' AND C.RELNAMESPACE = #schemaoid#
ORDER BY C.RELNAME)sql";

inline constexpr const char* FillInheritance = R"sql(SELECT c.relname, nspname
FROM pg_inherits i
JOIN pg_class c ON c.oid = i.inhparent
JOIN pg_namespace n ON n.oid=c.relnamespace
WHERE i.inhrelid = CAST(:reloid AS oid)
ORDER BY inhseqno)sql";

inline constexpr const char* OpenUsers = R"sql(SELECT u.usesysid AS USER_ID,
  u.usename AS USERNAME,
  CASE WHEN u.usesuper AND u.usecreatedb THEN CAST('superuser, create database' AS text)
       WHEN u.usesuper THEN CAST('superuser' AS text)
       WHEN u.usecreatedb THEN CAST('create database' AS text)
       ELSE CAST('' AS text) END AS ATTRIBUTES
FROM pg_user u)sql";

// spclocation left pg_tablespace in 9.2: pg_tablespace_location gives it.
inline constexpr const char* FillTablespaceNames = R"sql(SELECT ts.oid, spcname,
  pg_tablespace_location(ts.oid) AS spclocation, pg_get_userbyid(spcowner) as spcuser, spcacl
FROM pg_tablespace ts ORDER BY spcname)sql";

inline constexpr const char* FillTablespaces =
    R"sql(SELECT spcname FROM pg_tablespace ORDER BY spcname)sql";

inline constexpr const char* ShowTablespaceProperties = R"sql(SELECT spcname,
  pg_tablespace_location(ts.oid) AS spclocation, pg_get_userbyid(spcowner) as owner, ts.oid
FROM pg_tablespace ts where spcname = :name)sql";

// Domains: the double-quoted aliases are the property names of the domain grid. The
// namespace is the domain's own, not its base type's. A domain over an array type names the
// array's element type as its base, its dimensions in typndims (a domain's own typelem is 0).
inline constexpr const char* GetDomainBase = R"sql(SELECT d.oid, d.typname as "Domain name",
  b.typname as "Base type", pg_get_userbyid(d.typowner) as "Owner", d.typlen,
  d.typnotnull as "Not null", d.typdefault as "Default", dn.nspname as "Namespace",
  (SELECT COUNT(1) FROM pg_type t2 WHERE t2.typname=d.typname) > 1 AS domisdup,
  (SELECT COUNT(1) FROM pg_type t3 WHERE t3.typname=b.typname) > 1 AS baseisdup,
  d.typndims, d.typdelim, description
FROM pg_type d
JOIN pg_type bt ON bt.oid = d.typbasetype
JOIN pg_type b ON b.oid = CASE WHEN d.typndims > 0 AND bt.typelem <> 0 THEN bt.typelem
                               ELSE bt.oid END
JOIN pg_namespace dn ON dn.oid=d.typnamespace
LEFT OUTER JOIN pg_description des ON des.objoid=d.oid AND des.objsubid = 0
WHERE d.typtype = 'd' AND d.typnamespace = CAST(:schemaoid AS oid))sql";

inline constexpr const char* FillTypesTail = R"sql( ORDER BY d.typname)sql";

inline constexpr const char* ShowTypePropertiesTail = R"sql( AND d.typname = :name)sql";

// consrc left pg_constraint in 12; 17 keeps a domain's NOT NULL there too (kind 'n').
inline constexpr const char* DomainChecks = R"sql(SELECT conname,
  pg_get_expr(conbin, 0) AS consrc
FROM pg_constraint WHERE contypid = CAST(:oid AS oid) AND contype = 'c'
ORDER BY conname)sql";

// Columns of the one relation of that name in the current namespace: the exact name first,
// else the one that matches it without regard to case. Both sides of that match are of type
// name, so one collation changes both alike (a text literal's could change letters the
// catalog's leaves). The case-blind search runs only when the exact name finds nothing
// (COALESCE evaluates no further), so a selection stays one index probe however large the
// schema. adsrc left pg_attrdef in 12. An array's type is the server's text of it
// ("integer[]"), a domain's its name.
inline constexpr const char* GetColumns = R"sql(SELECT A.ATTNUM, A.ATTNAME, A.ATTTYPMOD,
  A.ATTNOTNULL, A.ATTSTORAGE, pg_get_expr(def.adbin, def.adrelid) AS adsrc,
  CASE WHEN ty.typcategory = 'A' AND ty.typtype = 'b'
       THEN format_type(a.atttypid, a.atttypmod) END AS arraytype,
  CASE WHEN ty.typname = 'bpchar' THEN 'char' WHEN ty.typname = '_bpchar' THEN '_char'
       ELSE ty.typname END AS typname,
  tn.nspname as typnspname, et.typname as elemtypname, na.nspname, description,
  #identity#, #generated#
FROM pg_attribute a
JOIN pg_type ty ON ty.oid=atttypid
JOIN pg_namespace tn ON tn.oid=ty.typnamespace
JOIN pg_class cl ON cl.oid=attrelid
JOIN pg_namespace na ON na.oid=cl.relnamespace
LEFT OUTER JOIN pg_type et ON et.oid=ty.typelem
LEFT OUTER JOIN pg_attrdef def ON adrelid=attrelid AND adnum=attnum
LEFT OUTER JOIN pg_description des ON des.objoid=attrelid AND des.objsubid=attnum
WHERE cl.oid = COALESCE(
    (SELECT r.oid FROM pg_class r
     WHERE r.relnamespace = CAST(:schemaoid AS oid) AND r.relname = CAST(:name AS name)),
    (SELECT r.oid FROM pg_class r
     WHERE r.relnamespace = CAST(:schemaoid AS oid)
       AND upper(r.relname) = upper(CAST(:name AS name))
     ORDER BY r.relname LIMIT 1))
  AND attnum > 0 AND attisdropped IS FALSE
ORDER BY attnum)sql";

// "#identity#" in GetColumns: the identity kind ('a' always, 'd' by default, '' none) and
// the options that make its sequence again, from 10 on; before 10 there are none.
inline constexpr const char* IdentityColumns = R"sql(a.attidentity AS identitykind,
  (SELECT #startoptions# FROM pg_depend d
   JOIN pg_sequence s ON s.seqrelid = d.objid
   WHERE d.classid = CAST('pg_class' AS regclass) AND d.refobjid = a.attrelid
     AND d.refobjsubid = a.attnum AND d.deptype = 'i') AS identityoptions)sql";
inline constexpr const char* NoIdentityColumns =
    R"sql('' AS identitykind, CAST(NULL AS text) AS identityoptions)sql";

// "#generated#" in GetColumns: 's' for a column the server computes from the others, from 12
// on; before 12 there are none.
inline constexpr const char* GeneratedColumns = R"sql(a.attgenerated AS generatedkind)sql";
inline constexpr const char* NoGeneratedColumns = R"sql('' AS generatedkind)sql";

// "#startoptions#": the options of the sequence of pg_sequence "s" that number on from where
// it stands, within its own bounds. The last value is read of that one sequence only (the
// pg_sequences view reads every sequence of the database, ones being dropped too), and is
// NULL until the first number is taken or without the right to read it.
inline constexpr const char* SequenceStartOptions = R"sql('start with ' || COALESCE(
    CASE WHEN has_sequence_privilege(s.seqrelid, 'SELECT,USAGE')
      THEN pg_sequence_last_value(CAST(s.seqrelid AS regclass)) END + s.seqincrement,
    s.seqstart)
  || ' increment by ' || s.seqincrement || ' minvalue ' || s.seqmin
  || ' maxvalue ' || s.seqmax || CASE WHEN s.seqcycle THEN ' cycle' ELSE '' END)sql";

// A sequence of the schema and whether an identity column made it, from 10 on.
inline constexpr const char* SequenceScript = R"sql(SELECT #startoptions# AS options,
  EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = CAST('pg_class' AS regclass)
    AND d.objid = c.oid AND d.deptype = 'i') AS identity
FROM pg_class c
JOIN pg_sequence s ON s.seqrelid = c.oid
WHERE c.relnamespace = CAST(:schemaoid AS oid) AND c.relname = CAST(:name AS name))sql";

// The columns of an index in key order, each with whether the index keeps it descending (bit 1
// of its indoption; included columns have none).
inline constexpr const char* IndexColumns = R"sql(SELECT a.attname,
  COALESCE((i.indoption[a.attnum - 1] & 1) = 1, false) AS descending
FROM pg_attribute a
JOIN pg_index i ON i.indexrelid = a.attrelid
WHERE a.attrelid = CAST(:oid AS oid) AND a.attnum > 0 ORDER BY a.attnum)sql";

// The names of the numbered columns of a relation, in the order of the numbers.
// Every column of every table of the schema, for a reader of the whole schema.
inline constexpr const char* SchemaColumns = R"sql(SELECT cl.relname AS tabname, a.attname,
  a.atttypmod,
  CASE WHEN ty.typcategory = 'A' AND ty.typtype = 'b'
       THEN format_type(a.atttypid, a.atttypmod) END AS arraytype,
  CASE WHEN ty.typname = 'bpchar' THEN 'char' WHEN ty.typname = '_bpchar' THEN '_char'
       ELSE ty.typname END AS typname
FROM pg_attribute a
JOIN pg_type ty ON ty.oid = a.atttypid
JOIN pg_class cl ON cl.oid = a.attrelid
WHERE cl.relnamespace = CAST(:schemaoid AS oid) AND cl.relkind IN ('r', 'p')
  AND a.attnum > 0 AND a.attisdropped IS FALSE
ORDER BY cl.relname, a.attnum)sql";

// Every primary and foreign key column of the schema's tables, one row per key column.
inline constexpr const char* SchemaKeys = R"sql(SELECT cl.relname AS tabname, a.attname,
  CAST(ct.contype AS CHAR) AS contype, cr.relname AS reftable
FROM pg_constraint ct
JOIN pg_class cl ON cl.oid = ct.conrelid
CROSS JOIN LATERAL unnest(ct.conkey) AS k(attnum)
JOIN pg_attribute a ON a.attrelid = ct.conrelid AND a.attnum = k.attnum
LEFT OUTER JOIN pg_class cr ON cr.oid = ct.confrelid
WHERE cl.relnamespace = CAST(:schemaoid AS oid) AND ct.contype IN ('p', 'f')
ORDER BY cl.relname, ct.conname)sql";

inline constexpr const char* KeyColumnNames = R"sql(SELECT a.attname
FROM unnest(CAST(:keys AS int2[])) WITH ORDINALITY AS k(attnum, n)
JOIN pg_attribute a ON a.attrelid = CAST(:reloid AS oid) AND a.attnum = k.attnum
ORDER BY k.n)sql";

// Indexes: "#pretty#" is the pretty-print argument of pg_get_expr.
inline constexpr const char* GetIndexBase = R"sql(SELECT DISTINCT ON(cls.relname) cls.oid,
  cls.relname as idxname, pg_get_userbyid(cls.relowner) AS owner, indkey, indisclustered,
  indisunique, indisprimary, indisvalid, indclass, n.nspname, tab.relnamespace, indnatts,
  spcname AS tablespace, indrelid, tab.relname as tabname,
  pg_get_userbyid(tab.relowner) AS tableowner,
  CASE contype WHEN 'p' THEN desp.description ELSE des.description END AS description,
  pg_get_expr(indpred, indrelid#pretty#) as indconstraint, contype, condeferrable,
  condeferred, amname
FROM pg_index idx
JOIN pg_class cls ON cls.oid=indexrelid
JOIN pg_class tab ON tab.oid=indrelid
LEFT OUTER JOIN pg_tablespace ta on ta.oid=cls.reltablespace
JOIN pg_namespace n ON n.oid=tab.relnamespace
JOIN pg_am am ON am.oid=cls.relam
LEFT JOIN pg_depend dep ON (dep.classid = cls.tableoid AND dep.objid = cls.oid
                            AND dep.refobjsubid = '0')
LEFT OUTER JOIN pg_constraint con ON (con.tableoid = dep.refclassid AND con.oid = dep.refobjid)
LEFT OUTER JOIN pg_description des ON des.objoid=cls.oid
LEFT OUTER JOIN pg_description desp ON (desp.objoid=con.oid AND desp.objsubid = 0))sql";

inline constexpr const char* FillIndexesTail =
    R"sql( WHERE indrelid = CAST(:reloid AS oid) ORDER BY cls.relname)sql";

inline constexpr const char* ShowIndexPropertiesTail =
    R"sql( WHERE tab.relnamespace = CAST(:schemaoid AS oid) AND cls.relname = :name)sql";

inline constexpr const char* FillAllIndexes = R"sql(SELECT DISTINCT ON(cls.relname) cls.oid,
  cls.relname, indrelid, indkey, indisclustered, indisunique, indisprimary,
  tab.relname as tabname, amname
FROM pg_index idx
JOIN pg_class cls ON cls.oid=indexrelid
JOIN pg_class tab ON tab.oid=indrelid
JOIN pg_am am ON am.oid=cls.relam
WHERE tab.relnamespace = CAST(:schemaoid AS oid))sql";

// Constraints: "#pretty#" as for indexes. A foreign key's rules and match kind in words, as
// its DDL says them; empty for other constraints. From 18 on a column's NOT NULL is a row of
// kind 'n' too; it stays a property of the column, not one of the table's constraints.
// "#enforced#" is conenforced from 18 on (a constraint can be NOT ENFORCED), before it true.
inline constexpr const char* GetConstraintBase = R"sql(SELECT ct.oid, conname,
  pg_get_expr(conbin, conrelid#pretty#) as check, CAST(contype as CHAR) as contype,
  CASE contype WHEN 'p' THEN 'PRIMARY KEY' WHEN 'f' THEN 'FOREIGN KEY' WHEN 'u' THEN 'UNIQUE'
               WHEN 'c' THEN 'CHECK' ELSE 'OTHER' END as constype,
  condeferrable, condeferred, convalidated, #enforced# AS conenforced,
  CASE confupdtype WHEN 'a' THEN 'NO ACTION' WHEN 'r' THEN 'RESTRICT' WHEN 'c' THEN 'CASCADE'
                   WHEN 'n' THEN 'SET NULL' WHEN 'd' THEN 'SET DEFAULT' ELSE '' END as confupdtype,
  CASE confdeltype WHEN 'a' THEN 'NO ACTION' WHEN 'r' THEN 'RESTRICT' WHEN 'c' THEN 'CASCADE'
                   WHEN 'n' THEN 'SET NULL' WHEN 'd' THEN 'SET DEFAULT' ELSE '' END as confdeltype,
  CASE confmatchtype WHEN 'f' THEN 'FULL' WHEN 'p' THEN 'PARTIAL' WHEN 's' THEN 'SIMPLE'
                     ELSE '' END as confmatchtype,
  conkey, confrelid,
  nl.nspname as nspace, cl.relname as table, cl.oid as tableoid, confkey as refkey,
  nr.nspname as refnspace, cr.relname as reftable, description
FROM pg_constraint ct
JOIN pg_class cl ON cl.oid=conrelid
JOIN pg_namespace nl ON nl.oid=cl.relnamespace
LEFT OUTER JOIN pg_class cr ON cr.oid=confrelid
LEFT OUTER JOIN pg_namespace nr ON nr.oid=cr.relnamespace
LEFT OUTER JOIN pg_description des ON des.objoid=ct.oid
WHERE ct.contype <> 'n')sql";

inline constexpr const char* FillConstraintsTail =
    R"sql( AND cl.relname = :name AND nl.oid = CAST(:schemaoid AS oid) ORDER BY conname)sql";

inline constexpr const char* FillAllConstraintsTail =
    R"sql( AND nl.oid = CAST(:schemaoid AS oid) ORDER BY conname)sql";

inline constexpr const char* ShowConstraintPropertiesTail =
    R"sql( AND CONNAME = :name AND nl.oid = CAST(:schemaoid AS oid))sql";

inline constexpr const char* Description = R"sql(SELECT DESCRIPTION FROM pg_description
WHERE OBJOID = CAST(:reloid AS oid) AND OBJSUBID = 0)sql";

inline constexpr const char* ShowTableProperties = R"sql(SELECT * FROM pg_class
where relname = :name AND relnamespace = CAST(:schemaoid AS oid)
  AND RELKIND IN ('r', 'p', 's'))sql";

inline constexpr const char* ShowViewProperties = R"sql(SELECT * FROM pg_class
where relname = :name AND relnamespace = CAST(:schemaoid AS oid) AND RELKIND IN ('v', 'm'))sql";

// Since 10 a sequence relation holds only its state; its settings are in pg_sequence.
// "#sequence#" is the sequence's qualified, quoted name.
inline constexpr const char* ReadSequence = R"sql(SELECT s.last_value, q.seqmin AS min_value,
  q.seqmax AS max_value, q.seqincrement AS increment_by, q.seqcache AS cache_value,
  q.seqcycle AS is_cycled
FROM #sequence# s, pg_sequence q WHERE q.seqrelid = CAST(:reloid AS oid))sql";

inline constexpr const char* ShowSequenceProperties = R"sql(SELECT * FROM pg_class
where relname = :name AND relnamespace = CAST(:schemaoid AS oid) AND RELKIND = 'S')sql";

inline constexpr const char* SequenceStatistics = R"sql(SELECT blks_read AS "Blocks Read",
  blks_hit AS "Blocks Hit"FROM pg_statio_all_sequences WHERE relid = CAST(:reloid AS oid))sql";

inline constexpr const char* TableStatistics = R"sql(SELECT seq_scan AS "Sequential Scans",
  seq_tup_read AS "Sequential Tuples Read", idx_scan AS "Index Scans",
  idx_tup_fetch AS "Index Tuples Fetched", n_tup_ins AS "Tuples Inserted",
  n_tup_upd AS "Tuples Updated", n_tup_del AS "Tuples Deleted",
  heap_blks_read AS "Heap Blocks Read", heap_blks_hit AS "Heap Blocks Hit",
  idx_blks_read AS "Index Blocks Read", idx_blks_hit AS "Index Blocks Hit",
  toast_blks_read AS "Toast Blocks Read", toast_blks_hit AS "Toast Blocks Hit",
  tidx_blks_read AS "Toast Index Blocks Read", tidx_blks_hit AS "Toast Index Blocks Hit"
FROM pg_stat_all_tables stat, pg_statio_all_tables statio
WHERE stat.relid = statio.relid AND stat.relid = CAST(:reloid AS oid))sql";

// Functions and procedures of the current namespace, aggregates left out (proisagg became
// prokind in 11).
inline constexpr const char* GetFunctionBase = R"sql(SELECT pr.oid, pr.*, TYP.typname,
  TYPNS.nspname AS typnsp, lanname,  pg_get_userbyid(proowner) as funcowner, description,
  CAST(provolatile as CHAR) as volatile, CAST(prokind as CHAR) as routinekind
FROM pg_proc pr
JOIN pg_type TYP ON TYP.oid=prorettype
JOIN pg_namespace TYPNS ON TYPNS.oid=TYP.typnamespace
JOIN pg_language LNG ON LNG.oid=prolang
LEFT OUTER JOIN pg_description des ON des.objoid=pr.oid
WHERE pr.prokind <> 'a' AND pronamespace = #schemaoid#)sql";

// A routine of the current namespace as the server writes it, with every attribute it has.
inline constexpr const char* FunctionSource = R"sql(SELECT pg_get_functiondef(pr.oid) AS source
FROM pg_proc pr
WHERE pr.prokind <> 'a' AND pr.pronamespace = #schemaoid# AND pr.oid = CAST(:oid AS oid))sql";

inline constexpr const char* GetProgramsTail = R"sql( ORDER BY proname)sql";

// A routine as a call names it: schema, name and argument types, each written so that the
// server reads it back as this very routine.
inline constexpr const char* RoutineSignature =
    R"sql(SELECT pg_catalog.quote_ident(n.nspname) || '.' ||
  pg_catalog.quote_ident(p.proname) || '(' || pg_catalog.oidvectortypes(p.proargtypes) || ')'
  AS signature
FROM pg_catalog.pg_proc p
JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
WHERE p.oid = CAST(:oid AS oid))sql";

// Type names of an argument-type vector ("23 25"), in argument order.
inline constexpr const char* GetArgTypeNames = R"sql(SELECT t.typname
FROM unnest(CAST(string_to_array(:argtypes, ' ') AS oid[])) WITH ORDINALITY AS a(typoid, n)
JOIN pg_type t ON t.oid = a.typoid
ORDER BY a.n)sql";

// Triggers a user made, constraint triggers among them (the internal ones of foreign keys are
// marked so), on relations of the current namespace that the current user owns.
inline constexpr const char* TriggerColumns = R"sql(SELECT T.oid, T.TGNAME as name, T.TGTYPE,
  T.TGFOID, RELNAME, pg_get_userbyid(C.RELOWNER) as OWNER, D.DESCRIPTION)sql";

inline constexpr const char* UserTriggers = R"sql(
FROM pg_trigger T
LEFT JOIN pg_class C ON C.OID = T.TGRELID
LEFT JOIN pg_description D ON D.OBJOID = T.OID AND D.OBJSUBID = 0
WHERE NOT T.TGISINTERNAL
  AND C.RELNAMESPACE = CAST(:schemaoid AS oid)
  AND pg_get_userbyid(C.RELOWNER) = :currentuser)sql";

// The table of the namespace's trigger of that name.
inline constexpr const char* TriggerTable = R"sql(SELECT c.relname FROM pg_trigger t
JOIN pg_class c ON c.oid = t.tgrelid
WHERE c.relnamespace = CAST(:schemaoid AS oid) AND t.tgname = :name AND NOT t.tgisinternal
ORDER BY c.relname LIMIT 1)sql";

inline constexpr const char* FillTriggersTail = R"sql( ORDER BY T.TGNAME)sql";

// A trigger as the server writes it, its table named with its schema.
inline constexpr const char* TriggerSource = R"sql(SELECT pg_get_triggerdef(T.oid) AS source)sql";

inline constexpr const char* TriggerSourceTail = R"sql( AND T.OID = CAST(:oid AS oid))sql";

// A trigger's name and its table's qualified name, quoted by the server.
inline constexpr const char* TriggerNames = R"sql(SELECT quote_ident(t.tgname) AS triggername,
  quote_ident(n.nspname) || '.' || quote_ident(c.relname) AS tablename
FROM pg_trigger t
JOIN pg_class c ON c.oid = t.tgrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE t.oid = CAST(:oid AS oid))sql";

} // namespace PgCatalogSql
