/*
 * Gives the highlighter for Firebird servers its word lists, since DialectForServer maps
 * stype::Firebird to this dialect. Only three lists are passed, so the keyword sets for packages,
 * procedural words and tool commands stay empty.
 */
#include "childwin/SqlLexerInterbase6.h"

namespace
{
// Keyword set 1, painted with the "Key" syntax colour. Words are lower-case and separated by
// blanks, because the lexer compares lower-cased words.
constexpr const char* Reserved =
    "active add admin after all alter and any as asc ascending at auto autoddl before begin "
    "between by cascade case character_length check collate column commit committed computed "
    "connect constraint containing continue create current current_connection current_role "
    "current_transaction current_user cursor database day declare default delete desc "
    "descending describe disconnect distinct do domain drop else end entry_point escape event "
    "exception execute exists exit external fetch file filter first for foreign from full "
    "function generator global grant group having hour if in inactive index inner input_type "
    "insert into is isolation join key last left level like manual merge message minute month "
    "names natural no not null of on only open option or order outer output_type overflow "
    "page_size parameter password plan post_event prepare primary privileges procedure "
    "protected public read recreate references release reserving restrict retain return "
    "returning_values returns revoke right role rollback rows savepoint schema second segment "
    "select set shadow shared singular skip snapshot some sort starting starts statistics "
    "sub_type suspend table then to transaction trigger type uncommitted union unique update "
    "user using value values variable view wait weekday when where while with work write year "
    "yearday";
// Set 5, the DataType style.
constexpr const char* DataTypes =
    "bigint blob char character cstring date decimal double float int integer numeric "
    "precision smallint time timestamp varchar";
// Set 6, the Function style, painted with the "Function" colour.
constexpr const char* Functions =
    "avg cast coalesce count current_date current_time current_timestamp extract gen_id lower "
    "max min nullif octet_length substring sum trim upper";
} // namespace

// The braces fill WordLists in field order: Reserved, DataTypes, Functions. The three later fields
// keep their null defaults, so keywords(7), keywords(8) and keywords(4) return null.
SqlLexerInterbase6::SqlLexerInterbase6(QObject* parent)
    : SqlLexer(TSQLDialect::sqlInterbase6, {Reserved, DataTypes, Functions}, parent)
{
}
