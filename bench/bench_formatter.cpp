// Speed of the SQL formatter on a few MB of mixed SQL, and whether its time grows linearly:
// the time for twice the text over the time for the text.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "editor/TSQLFormater.h"

namespace
{

const char* const Statements[] = {
    "select a.id, b.name, count(*) as n from orders a inner join customers b on a.cid = b.id "
    "where a.state = 'open' and (b.region = 'north' or b.region = 'it''s') group by a.id, b.name "
    "having count(*) > 1 order by 1,2;\n",
    "insert into t (a, b, \"C d\") values (1, 'x -- not a comment', 3.5);\n",
    "update t set a = a + 1, b = 'y' where id in (select id from u where z between 1 and 9);\n",
    "-- a comment on its own line\ncreate table x (id int not null, name varchar(20), primary "
    "key (id));\n",
    "create or replace function f(a int) returns int as $$ begin return a * 2; end; $$ language "
    "plpgsql;\n",
    "select case when x > 0 then 'pos' when x < 0 then 'neg' else 'zero' end /* sign */ from "
    "v left outer join w on v.k = w.k union all select 'none' from dual;\n",
};

AnsiString MixedSql(std::size_t bytes)
{
    AnsiString text;
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += Statements[i % std::size(Statements)];
    return text;
}

// The best of a few runs, in seconds.
double SecondsToFormat(const AnsiString& text)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        TSQLFormater formater;
        const AnsiString out = formater.Format(text);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (out.empty())
            return 0;
        best = std::min(best, spent.count());
    }
    return best;
}

} // namespace

int main()
{
    const AnsiString text = MixedSql(4 << 20);
    const double once = SecondsToFormat(text);
    const double twice = SecondsToFormat(text + text);
    std::printf("formatter_mb_per_s: %.1f\n", double(text.size()) / (1 << 20) / once);
    std::printf("formatter_doubling_ratio: %.2f\n", twice / once);
    return 0;
}
