/*
 * Supplies the Transact-SQL words for editors connected to SQL Server. DialectForServer maps
 * stype::MSSQL to this dialect, and NewSqlLexer builds this class for it. The three lists reach
 * the lexer through SqlLexer::keywords, which hands out each one by its keyword set number.
 */
#include "childwin/SqlLexerMSSQL2K.h"

namespace
{
// Returned for keyword set 1 and painted with the "Key" colour. A new word must be lower-case,
// since the lexer compares lower-cased words.
constexpr const char* Reserved =
    "add all alter and any as asc authorization backup begin between break browse bulk by "
    "cascade case check checkpoint close clustered collate column commit compute constraint "
    "contains containstable continue create cross current current_user cursor database dbcc "
    "deallocate declare default delete deny desc disk distinct distributed double drop dump "
    "else end errlvl escape except exec execute exists exit fetch file fillfactor for foreign "
    "freetext freetexttable from full function go goto grant group having holdlock identity "
    "identity_insert identitycol if in index inner insert intersect into is join key kill "
    "left like lineno load national nocheck nocount nonclustered not null of off offsets on "
    "open opendatasource openquery openrowset openxml option or order outer output over "
    "percent plan primary print proc procedure public raiserror read readtext reconfigure "
    "references replication restore restrict return returns revoke right rollback rowcount "
    "rowguidcol rule save schema select session_user set setuser shutdown some statistics "
    "system_user table textsize then to top tran transaction trigger truncate tsequal union "
    "unique update updatetext use user values varying view waitfor when where while with "
    "writetext";
// Set 5, the DataType style, painted with the "DataType" syntax colour, which is green by default.
constexpr const char* DataTypes =
    "bigint binary bit char cursor datetime decimal float image int money nchar ntext numeric "
    "nvarchar real smalldatetime smallint smallmoney sql_variant sysname text timestamp "
    "tinyint uniqueidentifier varbinary varchar";
// Set 6, the Function style, painted with the "Function" colour.
constexpr const char* Functions =
    "abs ascii avg cast ceiling char charindex coalesce col_name convert count "
    "current_timestamp datalength dateadd datediff datename datepart day db_id db_name floor "
    "getdate getutcdate host_name ident_current isdate isnull isnumeric left len lower ltrim "
    "max min month newid nullif object_id object_name patindex power quotename replace "
    "replicate reverse right round rtrim scope_identity sign soundex space sqrt str stuff "
    "substring sum suser_sname upper user_name year";
} // namespace

// Only the first three WordLists fields are filled. Packages, ProceduralWords and ToolCommands
// stay null, so those keyword sets are empty.
SqlLexerMSSQL2K::SqlLexerMSSQL2K(QObject* parent)
    : SqlLexer(TSQLDialect::sqlMSSQL2K, {Reserved, DataTypes, Functions}, parent)
{
}
