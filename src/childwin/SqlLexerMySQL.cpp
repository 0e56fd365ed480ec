/*
 * Supplies the MySQL and MariaDB words and turns on the lexer properties that read their literals,
 * comments and quoted names. DialectForServer maps stype::MySQL here. The settings made at
 * construction are only a starting point: SynEditInitialize then calls ReadAs with the current
 * session's syntax, which may turn backslash escapes back off.
 */
#include "childwin/SqlLexerMySQL.h"

namespace
{
// Keyword set 1, painted with the "Key" colour. Words are lower-case and separated by blanks.
constexpr const char* Reserved =
    "accessible add all alter analyze and as asc auto_increment before begin between by call "
    "cascade case change character check collate column commit condition constraint continue "
    "convert create cross current_user cursor database databases declare default delayed "
    "delete desc describe deterministic distinct distinctrow div drop each else elseif "
    "enclosed end engine escaped exists exit explain false fetch for force foreign from "
    "fulltext function grant group handler having high_priority if ignore in index infile "
    "inner insert interval into is iterate join key keys kill leading leave left like limit "
    "lines load lock loop low_priority match modifies natural not null on optimize option "
    "optionally or order out outer outfile primary procedure purge range read reads "
    "references regexp release rename repeat replace require restrict return returns revoke "
    "right rlike rollback schema schemas select separator set show spatial sql_calc_found_rows "
    "start starting straight_join table temporary terminated then to trailing transaction "
    "trigger true undo union unique unlock unsigned until update usage use using values view "
    "when where while with write xor zerofill";
// Set 5, the DataType style.
constexpr const char* DataTypes =
    "bigint binary bit blob bool boolean char date datetime decimal double enum float "
    "geometry int integer json longblob longtext mediumblob mediumint mediumtext numeric real "
    "smallint text time timestamp tinyblob tinyint tinytext varbinary varchar year";
// Set 6, the Function style.
constexpr const char* Functions =
    "abs adddate ascii avg bin cast ceil ceiling char_length coalesce concat concat_ws conv "
    "count curdate current_date current_time current_timestamp curtime date_add date_format "
    "date_sub datediff day dayname dayofmonth dayofweek dayofyear elt field find_in_set floor "
    "format from_unixtime greatest group_concat hex ifnull instr isnull last_insert_id lcase "
    "least length locate lower lpad ltrim max md5 mid min mod month monthname now nullif oct "
    "ord pow power quote rand reverse round rpad rtrim sha1 sha2 sign sqrt str_to_date strcmp "
    "subdate substring substring_index sum sysdate time_format timestampdiff trim truncate "
    "ucase unhex unix_timestamp upper utc_date utc_time utc_timestamp uuid week weekday";
} // namespace

// Packages, ProceduralWords and ToolCommands stay null, so sets 7, 8 and 4 hold no words.
SqlLexerMySQL::SqlLexerMySQL(QObject* parent)
    : SqlLexer(TSQLDialect::sqlMySQL, {Reserved, DataTypes, Functions}, parent)
{
    // A backslash inside a quoted string escapes the next character, so in 'it\'s' the quote after
    // the backslash does not end the string.
    setBackslashEscapes(true);
    // A # starts a line comment, which is styled CommentLineHash and so painted with the "Comment"
    // colour.
    setHashComments(true);
    // Back-quoted names are styled QuotedIdentifier and painted with the "Identifier" colour.
    setQuotedIdentifiers(true);
}
