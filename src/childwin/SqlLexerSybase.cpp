/*
 * Supplies the Sybase Transact-SQL words for editors on Sybase servers, since DialectForServer
 * maps stype::Sybase to this dialect. The lists are string literals that last for the whole
 * program. WordLists keeps only their pointers, and SqlLexer::keywords returns those pointers
 * unchanged to the lexer.
 */
#include "childwin/SqlLexerSybase.h"

namespace
{
// Keyword set 1, painted with the "Key" colour. Words are lower-case and separated by blanks; an
// upper-case word would never match, because the lexer compares lower-cased words.
constexpr const char* Reserved =
    "add all alter and any arith_overflow as asc at authorization begin between break browse "
    "bulk by cascade case char_convert check checkpoint close clustered commit compute "
    "confirm connect constraint continue controlrow create current cursor database dbcc "
    "deallocate declare default delete desc disk distinct double drop dump else end endtran "
    "errlvl errordata errorexit escape except exclusive exec execute exists exit "
    "exp_row_size external fetch fillfactor for foreign from func go goto grant group having "
    "holdlock identity identity_gap identity_start if in index inout insert install intersect "
    "into is isolation jar join key kill level like lineno load lock max_rows_per_page mirror "
    "mirrorexit modify national noholdlock nonclustered not null numeric_truncation of off "
    "offsets on once online only open option or order out output over partition perm "
    "permanent plan prepare primary print privileges proc procedure processexit proxy_table "
    "public quiesce raiserror read readpast readtext reconfigure references remove reorg "
    "replace replication reservepagegap return returns revoke role rollback rowcount rows "
    "rule save schema select set setuser shared shutdown some statistics stringsize stripe "
    "table temp temporary textsize to tran transaction trigger truncate tsequal union unique "
    "unpartition update use user user_option using values varying view waitfor when where "
    "while with work writetext";
// Set 5, the DataType style, painted with the "DataType" colour.
constexpr const char* DataTypes =
    "bigint binary bit char date datetime decimal double float image int integer money nchar "
    "numeric nvarchar real smalldatetime smallint smallmoney sysname text time timestamp "
    "tinyint unichar unitext univarchar unsigned varbinary varchar";
// Set 6, the Function style, painted with the "Function" colour.
constexpr const char* Functions =
    "abs ascii avg ceiling char char_length charindex coalesce col_name convert count "
    "datalength dateadd datediff datename datepart db_id db_name floor getdate host_name "
    "isnull isnumeric left len lower ltrim max min newid nullif object_id object_name "
    "patindex power replicate reverse right round rtrim sign soundex space sqrt str stuff "
    "substring sum suser_name upper user_name";
} // namespace

// Only three lists are passed. The later WordLists fields stay null, which leaves sets 7, 8 and 4
// without words.
SqlLexerSybase::SqlLexerSybase(QObject* parent)
    : SqlLexer(TSQLDialect::sqlSybase, {Reserved, DataTypes, Functions}, parent)
{
}
