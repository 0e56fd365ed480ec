/*
 * Answers, for a routine name written before "(", whether PostgreSQL's built-in leaves the
 * session's state alone or changes it, by looking the name up in four fixed sets. Three sets, the
 * keywords, the computing built-ins and the session or catalog readers, together give a yes for
 * LeavesSessionAlone; the fourth, the changers, alone gives a yes for ChangesSession. Each set is
 * a function-local static, built once on its first call even when several threads call at once,
 * and only read after that. A name in no set gets false from both questions, so a caller must take
 * it as possibly anything.
 */
#include "core/client/TSessionRoutines.h"

#include <unordered_set>

namespace
{

using TNames = std::unordered_set<std::string_view>;

// Words a query writes before "(" that call nothing: keywords and types with a length or a
// precision.
const TNames& PgKeywords()
{
    // Examples of such words: "in (1, 2)", "exists (select 1)", "numeric(10, 2)", "over (partition
    // by x)", "filter (where x > 0)", "tablesample bernoulli (10)", "values (1)". Each entry is a
    // string_view of a string literal, which lives for the whole program, so no view in the set
    // can dangle.
    static const TNames names = {"all",
                                 "and",
                                 "any",
                                 "array",
                                 "as",
                                 "between",
                                 "bernoulli",
                                 "bit",
                                 "by",
                                 "case",
                                 "cast",
                                 "char",
                                 "character",
                                 "coalesce",
                                 "cube",
                                 "current_time",
                                 "current_timestamp",
                                 "dec",
                                 "decimal",
                                 "distinct",
                                 "else",
                                 "escape",
                                 "except",
                                 "exists",
                                 "extract",
                                 "fetch",
                                 "filter",
                                 "first",
                                 "float",
                                 "from",
                                 "greatest",
                                 "group",
                                 "grouping",
                                 "having",
                                 "ilike",
                                 "in",
                                 "intersect",
                                 "interval",
                                 "is",
                                 "join",
                                 "lateral",
                                 "least",
                                 "like",
                                 "limit",
                                 "localtime",
                                 "localtimestamp",
                                 "materialized",
                                 "next",
                                 "normalize",
                                 "not",
                                 "nullif",
                                 "numeric",
                                 "offset",
                                 "on",
                                 "only",
                                 "or",
                                 "ordinality",
                                 "over",
                                 "overlay",
                                 "partition",
                                 "position",
                                 "precision",
                                 "repeatable",
                                 "rollup",
                                 "row",
                                 "rows",
                                 "select",
                                 "sets",
                                 "similar",
                                 "some",
                                 "substring",
                                 "system",
                                 "tablesample",
                                 "then",
                                 "time",
                                 "timestamp",
                                 "timestamptz",
                                 "timetz",
                                 "to",
                                 "treat",
                                 "trim",
                                 "union",
                                 "using",
                                 "values",
                                 "varchar",
                                 "varying",
                                 "when",
                                 "where",
                                 "window",
                                 "with",
                                 "within",
                                 "zone"};
    // The set hashes and compares a view's characters, not its pointer, so a view into the
    // caller's statement text matches the literal stored here.
    return names;
}

// PostgreSQL's built-ins whose answer depends on their arguments, the data, and at most the
// session's settings (time zone, date style, text search configuration), and that change
// nothing.
const TNames& PgComputing()
{
    // Aggregates count as well as plain functions: count(*) or sum(x) reads only the rows it is
    // given. The last group holds type names used as a function-style cast, as in int4(x) or
    // text(x), which converts its argument and calls nothing else.
    static const TNames names = {
        // aggregates and window functions
        "array_agg", "avg", "bit_and", "bit_or", "bit_xor", "bool_and", "bool_or", "corr", "count",
        "covar_pop", "covar_samp", "cume_dist", "dense_rank", "every", "first_value", "json_agg",
        "json_object_agg", "jsonb_agg", "jsonb_object_agg", "lag", "last_value", "lead", "max",
        "min", "mode", "nth_value", "ntile", "percent_rank", "percentile_cont", "percentile_disc",
        "rank", "regr_avgx", "regr_avgy", "regr_count", "regr_intercept", "regr_r2", "regr_slope",
        "regr_sxx", "regr_sxy", "regr_syy", "row_number", "stddev", "stddev_pop", "stddev_samp",
        "string_agg", "sum", "var_pop", "var_samp", "variance", "xmlagg",
        // numbers
        "abs", "acos", "asin", "atan", "atan2", "cbrt", "ceil", "ceiling", "cos", "cot", "degrees",
        "div", "exp", "factorial", "floor", "gcd", "lcm", "ln", "log", "log10", "mod", "pi", "pow",
        "power", "radians", "round", "scale", "sign", "sin", "sqrt", "tan", "trunc", "width_bucket",
        // texts
        "ascii", "bit_length", "btrim", "char_length", "character_length", "chr", "concat",
        "concat_ws", "decode", "encode", "format", "initcap", "left", "length", "lower", "lpad",
        "ltrim", "md5", "octet_length", "quote_ident", "quote_literal", "quote_nullable",
        "regexp_count", "regexp_instr", "regexp_like", "regexp_match", "regexp_matches",
        "regexp_replace", "regexp_split_to_array", "regexp_split_to_table", "regexp_substr",
        "repeat", "replace", "reverse", "right", "rpad", "rtrim", "sha224", "sha256", "sha384",
        "sha512", "split_part", "starts_with", "string_to_array", "string_to_table", "strpos",
        "substr", "to_hex", "translate", "upper",
        // dates and times
        "age", "date_bin", "date_part", "date_trunc", "isfinite", "justify_days", "justify_hours",
        "justify_interval", "make_date", "make_interval", "make_time", "make_timestamp",
        "make_timestamptz", "now", "pg_sleep", "statement_timestamp", "timezone", "to_char",
        "to_date", "to_number", "to_timestamp", "transaction_timestamp",
        // json, arrays, ranges, sets
        "array_append", "array_cat", "array_dims", "array_fill", "array_length", "array_lower",
        "array_ndims", "array_position", "array_positions", "array_prepend", "array_remove",
        "array_replace", "array_to_json", "array_to_string", "array_upper", "cardinality",
        "generate_series", "generate_subscripts", "json_array_elements", "json_array_elements_text",
        "json_array_length", "json_build_array", "json_build_object", "json_each", "json_each_text",
        "json_extract_path", "json_extract_path_text", "json_object", "json_object_keys",
        "json_strip_nulls", "json_typeof", "jsonb_array_elements", "jsonb_array_elements_text",
        "jsonb_array_length", "jsonb_build_array", "jsonb_build_object", "jsonb_each",
        "jsonb_each_text", "jsonb_extract_path", "jsonb_extract_path_text", "jsonb_insert",
        "jsonb_object", "jsonb_object_keys", "jsonb_path_exists", "jsonb_path_match",
        "jsonb_path_query", "jsonb_path_query_array", "jsonb_path_query_first", "jsonb_pretty",
        "jsonb_set", "jsonb_strip_nulls", "jsonb_typeof", "lower_inf", "isempty", "row_to_json",
        "to_json", "to_jsonb", "to_tsquery", "to_tsvector", "plainto_tsquery", "ts_rank", "unnest",
        "upper_inf",
        // types named as a cast
        "bigint", "bool", "boolean", "bpchar", "bytea", "cidr", "date", "float4", "float8", "inet",
        "int", "int2", "int4", "int8", "integer", "json", "jsonb", "macaddr", "name", "oid",
        "smallint", "text", "uuid"};
    // The lookup is exact: a name passed as "COUNT", or with a schema such as "pg_catalog.count",
    // is not found and counts as unknown.
    return names;
}

// PostgreSQL's built-ins that read what only the session or the catalog knows and change
// nothing.
const TNames& PgReaders()
{
    // These answer from the session or the catalog, such as currval or current_setting, yet alter
    // neither; the calls that write the same things, nextval, setval and set_config, are in
    // PgChangers instead.
    static const TNames names = {"clock_timestamp",
                                 "col_description",
                                 "current_database",
                                 "current_schema",
                                 "current_schemas",
                                 "current_setting",
                                 "currval",
                                 "format_type",
                                 "gen_random_uuid",
                                 "has_column_privilege",
                                 "has_database_privilege",
                                 "has_function_privilege",
                                 "has_schema_privilege",
                                 "has_sequence_privilege",
                                 "has_table_privilege",
                                 "inet_client_addr",
                                 "inet_client_port",
                                 "inet_server_addr",
                                 "inet_server_port",
                                 "lastval",
                                 "obj_description",
                                 "pg_backend_pid",
                                 "pg_column_size",
                                 "pg_database_size",
                                 "pg_encoding_to_char",
                                 "pg_function_is_visible",
                                 "pg_get_constraintdef",
                                 "pg_get_expr",
                                 "pg_get_function_arguments",
                                 "pg_get_function_identity_arguments",
                                 "pg_get_function_result",
                                 "pg_get_functiondef",
                                 "pg_get_indexdef",
                                 "pg_get_keywords",
                                 "pg_get_ruledef",
                                 "pg_get_serial_sequence",
                                 "pg_get_statisticsobjdef",
                                 "pg_get_triggerdef",
                                 "pg_get_userbyid",
                                 "pg_get_viewdef",
                                 "pg_has_role",
                                 "pg_indexes_size",
                                 "pg_is_other_temp_schema",
                                 "pg_my_temp_schema",
                                 "pg_postmaster_start_time",
                                 "pg_relation_size",
                                 "pg_size_pretty",
                                 "pg_table_is_visible",
                                 "pg_table_size",
                                 "pg_tablespace_location",
                                 "pg_total_relation_size",
                                 "pg_type_is_visible",
                                 "pg_typeof",
                                 "random",
                                 "shobj_description",
                                 "timeofday",
                                 "to_regclass",
                                 "to_regnamespace",
                                 "to_regproc",
                                 "to_regprocedure",
                                 "to_regrole",
                                 "to_regtype",
                                 "version"};
    // Keeping these apart from PgComputing changes no answer: LeavesSessionAlone treats a hit in
    // either set the same way.
    return names;
}

// PostgreSQL's built-ins that change what the session keeps, even inside a query that only reads:
// "select nextval('s')" advances the sequence and leaves the new value for currval and lastval in
// that session.
const TNames& PgChangers()
{
    // Sequences moved or set, a setting changed, advisory locks taken or released, the random seed
    // set, large objects created or opened, and dblink connections opened.
    static const TNames names = {"dblink_connect",
                                 "dblink_connect_u",
                                 "lo_close",
                                 "lo_creat",
                                 "lo_create",
                                 "lo_open",
                                 "nextval",
                                 "pg_advisory_lock",
                                 "pg_advisory_lock_shared",
                                 "pg_advisory_unlock",
                                 "pg_advisory_unlock_all",
                                 "pg_advisory_unlock_shared",
                                 "pg_try_advisory_lock",
                                 "pg_try_advisory_lock_shared",
                                 "set_config",
                                 "setseed",
                                 "setval"};
    // None of these names is in the three sets above, so ChangesSession and LeavesSessionAlone
    // never both answer true for one name.
    return names;
}

} // namespace

// Only PostgreSQL's built-ins are known.
bool TSessionRoutines::LeavesSessionAlone(std::string_view name, TStatementDialect dialect)
{
    // A name is looked up in the sets only for PostgreSQL: any other dialect makes && stop first,
    // so it gets false and never builds a set. Traced: "count" is no keyword, is found among the
    // computing built-ins, and gives true; "my_func" is found nowhere and gives false, which means
    // unknown, not changing.
    return dialect == TStatementDialect::PostgreSQL &&
           (PgKeywords().contains(name) || PgComputing().contains(name) ||
            PgReaders().contains(name));
}

// An unknown name gets false here too, so false does not mean the call leaves the session alone;
// only a true from LeavesSessionAlone says that.
bool TSessionRoutines::ChangesSession(std::string_view name, TStatementDialect dialect)
{
    // ChangesSession("setval", PostgreSQL) gives true, while "currval" gives false here and true
    // from LeavesSessionAlone.
    return dialect == TStatementDialect::PostgreSQL && PgChangers().contains(name);
}
