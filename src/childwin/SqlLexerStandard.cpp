/*
 * Supplies the fallback highlighter, using the words of the SQL standard. NewSqlLexer builds this
 * class for sqlStandard and for any value its switch does not match. ChooseHighlighter asks for
 * sqlStandard when DialectForServer finds no dialect for the server type.
 */
#include "childwin/SqlLexerStandard.h"

namespace
{
// Set 1, painted with the "Key" colour. Words are lower-case and separated by blanks, because the
// lexer compares lower-cased words.
constexpr const char* Reserved =
    "absolute action add all allocate alter and any are as asc assertion at authorization "
    "begin between both by call cascade cascaded case catalog check close collate collation "
    "column commit connect connection constraint constraints continue corresponding create "
    "cross current current_role current_user cursor deallocate declare default deferrable "
    "deferred delete desc describe descriptor diagnostics disconnect distinct domain drop else "
    "end escape except exception exec execute exists external false fetch first for foreign "
    "found from full function get global go goto grant group having hour identity immediate "
    "in indicator initially inner input insensitive insert intersect into is isolation join "
    "key language last lateral leading left level like local match merge minute module month "
    "names natural next no not null of on only open option or order outer output over "
    "overlaps pad partial partition preserve primary prior privileges procedure public read "
    "recursive references relative restrict return returns revoke right rollback rows "
    "savepoint schema scroll second section select session session_user set size some space "
    "sql sqlcode sqlerror sqlstate system_user table temporary then timezone_hour "
    "timezone_minute to trailing transaction translation trigger true union unique unknown "
    "update usage user using value values view when whenever where window with work write "
    "year zone";
// Set 5, the DataType style.
constexpr const char* DataTypes =
    "bigint binary bit blob boolean char character clob date dec decimal double float int "
    "integer interval nchar national numeric precision real smallint time timestamp varbinary "
    "varchar varying";
// Set 6, the Function style.
constexpr const char* Functions =
    "abs avg bit_length cast char_length character_length coalesce convert count current_date "
    "current_time current_timestamp extract lower max min mod nullif octet_length position "
    "substring sum translate trim upper";
} // namespace

// Packages, ProceduralWords and ToolCommands keep their null defaults, so keywords returns null
// for sets 7, 8 and 4.
SqlLexerStandard::SqlLexerStandard(QObject* parent)
    : SqlLexer(TSQLDialect::sqlStandard, {Reserved, DataTypes, Functions}, parent)
{
}
