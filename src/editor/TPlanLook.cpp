/*
 * Picks a plan step's image and row colour from the upper-cased key text that KeyText returns.
 * Both go through FirstMatch over rule lists in order, so the first rule with a word found in the
 * key wins and later rules are not tried.
 */
#include "editor/TPlanLook.h"

#include <initializer_list>

#include "core/text/TextRoutines.h"

namespace
{

struct TRule {
    std::initializer_list<const char*> Words;
    int Value;
};

// The first rule with a word in key gives the value.
int FirstMatch(const AnsiString& key, std::initializer_list<TRule> rules, int otherwise)
{
    for (const TRule& rule : rules)
        for (const char* word : rule.Words)
            if (Contains(key, word))
                return rule.Value;
    return otherwise;
}

} // namespace

AnsiString TPlanLook::KeyText(ServerType server, const PlanNode& node)
{
    // The numbers agree with TPlanColumns: 1 is Oracle's plan text, 19 DB2's operator type, 16 SQL
    // Server's physical operation; any other server also reads 16.
    const int text = server == stype::Oracle ? 1 : server == stype::DB2 ? 19 : 16;
    return UpperCase(node.T(text));
}

int TPlanLook::ImageIndex(const AnsiString& key)
{
    // Sort comes first here: a sort of an index shows as a sort.
    return FirstMatch(key,
                      {{{"SORT"}, 0},
                       {{"TABLE", "VIEW", "TBSCAN"}, 1},
                       {{"INDEX", "IXSCAN"}, 2},
                       {{"NESTED", "FETCH"}, 3},
                       {{"UNION"}, 4},
                       {{"FILTER"}, 5},
                       {{"HASH", "JOIN"}, 6}},
                      NoImage);
}

TColor TPlanLook::PlanNodeColor(const AnsiString& key)
{
    // SORT is tried here only after TABLE, INDEX, NESTED and UNION, so a key holding both SORT and
    // INDEX shows the sort image on the index colour; a key matching nothing leaves the row white.
    return FirstMatch(key,
                      {{{"TABLE", "VIEW", "TBSCAN"}, 0xFFEEEE},
                       {{"INDEX", "IXSCAN"}, 0xEEFFEE},
                       {{"NESTED", "FETCH"}, 0xFFFAFF},
                       {{"UNION"}, 0xFEEEEF},
                       {{"SORT"}, 0xEEEEFF},
                       {{"FILTER"}, 0xEEFFFF},
                       {{"HASH", "JOIN"}, 0xFFFFEE}},
                      0xFFFFFF);
}
