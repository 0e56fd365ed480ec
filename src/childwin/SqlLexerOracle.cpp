/*
 * Supplies the Oracle highlighter, the only dialect here that fills all six word lists. Besides
 * the SQL words, it names the standard packages, the PL/SQL words and the command-line tool's
 * commands. DialectForServer maps stype::Oracle here, and SqlLexer::keywords hands out each list
 * under its keyword set number.
 */
#include "childwin/SqlLexerOracle.h"

namespace
{
// Set 1, painted with the "Key" colour. Words are lower-case and separated by blanks.
constexpr const char* Reserved =
    "access add all alter analyze and any as asc audit between body by cascade check cluster "
    "column comment commit compress connect constraint constraints create current database "
    "default delete desc directory disable distinct drop enable exclusive exists explain file "
    "for force foreign from grant group having identified in increment index initial insert "
    "intersect into is key level like link lock materialized maxextents merge minus mode "
    "modify noaudit nocompress not nowait null of offline on online option or order package "
    "partition pctfree plan primary prior privileges public purge references rename replace "
    "resource returning revoke rollback row rownum rows savepoint select sequence session set "
    "share size start successful synonym table tablespace then to trigger truncate union "
    "unique update using validate values view whenever where with";
// Set 5, the DataType style.
constexpr const char* DataTypes =
    "bfile binary_double binary_float binary_integer blob boolean char clob date dec decimal "
    "float int integer interval long nchar nclob number numeric nvarchar2 pls_integer raw "
    "real rowid smallint timestamp urowid varchar varchar2 xmltype";
// Set 6, the Function style.
constexpr const char* Functions =
    "abs add_months ascii avg ceil chr coalesce concat count decode dense_rank dump exp floor "
    "greatest initcap instr lag last_day lead least length listagg lower lpad ltrim max min "
    "mod months_between nls_lower nls_upper nullif nvl nvl2 power rank regexp_instr "
    "regexp_like regexp_replace regexp_substr round row_number rpad rtrim sign sqrt stddev "
    "substr sum sys_context sys_guid sysdate systimestamp to_char to_clob to_date to_number "
    "to_timestamp translate trim trunc uid upper user variance";
// Set 7, the Package style, painted with the "Package" colour, which is bold purple by default.
constexpr const char* Packages =
    "dbms_alert dbms_application_info dbms_ddl dbms_job dbms_lob dbms_lock dbms_metadata "
    "dbms_output dbms_pipe dbms_random dbms_rowid dbms_scheduler dbms_session dbms_sql "
    "dbms_stats dbms_utility dbms_xplan standard utl_file utl_http utl_raw utl_smtp";
// Set 8, the ProceduralWord style, painted with the "PLSQL" colour, which is bold navy by default.
constexpr const char* ProceduralWords =
    "autonomous_transaction begin bulk case close collect constant continue cursor declare "
    "deterministic else elsif end exception exception_init execute exit fetch for forall "
    "function goto if immediate limit loop nocopy open others out pipe pipelined pragma "
    "procedure raise record ref return rowtype sqlcode sqlerrm subtype type when while";
// Set 4, which the lexer uses for the command-line tool's commands. No syntax colour subkey lists
// this style, so the colour settings do not paint it.
constexpr const char* ToolCommands =
    "accept append archive attribute break btitle change clear compute copy define del "
    "disconnect edit exit get help host input list pause print prompt quit recover remark "
    "repfooter repheader run save show shutdown spool startup store timing ttitle undefine "
    "variable";
} // namespace

// All six WordLists fields are given. The braces fill fields by position, so this order must match
// the struct's field order.
SqlLexerOracle::SqlLexerOracle(QObject* parent)
    : SqlLexer(TSQLDialect::sqlOracle,
               {Reserved, DataTypes, Functions, Packages, ProceduralWords, ToolCommands}, parent)
{
}
