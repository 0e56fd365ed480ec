// Speed of the SQL formatter on mixed SQL of 8 to 64 MB, whether its time grows linearly (the
// time for twice the text over the time for the text, fitted over the four sizes, and the
// worst single doubling), the size of its output for deeply nested brackets, and its time on a
// long run of [ without ] under the generic rules (the time for twice the run over the time), and
// its time and output on a megabyte of ")" that pair with nothing. Its peer in the same run is the
// lexical pass alone (the tokenizer over the same texts), which no formatting can beat and whose
// own doubling shows what the machine's memory adds.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <vector>

#include "core/text/TSQLTokenizer.h"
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
    text.reserve(bytes + 512);
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += Statements[i % std::size(Statements)];
    return text;
}

// The best wall time of a few rounds, in seconds.
template <class Work> double BestSeconds(int rounds, Work work)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

std::size_t formattedBytes = 0;

double SecondsToFormat(const AnsiString& text, int rounds,
                       TSQLSyntax syntax = TSQLSyntax::PostgreSQL)
{
    return BestSeconds(rounds, [&] {
        TSQLFormater formater;
        formater.SetSyntax(syntax);
        formattedBytes = formater.Format(text).size();
    });
}

std::size_t tokenCount = 0;

double SecondsToTokenize(const AnsiString& text)
{
    return BestSeconds(1, [&] {
        TSQLTokenizer tokenizer(text, TSQLSyntax::PostgreSQL);
        for (TSQLToken token; tokenizer.Next(token);)
            ++tokenCount;
    });
}

// The time of twice the text over the time of the text, from the line that fits the
// logarithms of all sizes and times best: one noisy size moves it little.
template <std::size_t N>
double DoublingRatio(const std::size_t (&sizes)[N], const std::vector<double>& seconds)
{
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const double x = std::log2(double(sizes[i]));
        const double y = std::log2(seconds[i]);
        sumX += x;
        sumY += y;
        sumXX += x * x;
        sumXY += x * y;
    }
    return std::exp2((N * sumXY - sumX * sumY) / (N * sumXX - sumX * sumX));
}

AnsiString Nested(std::size_t depth)
{
    return "select a from t WHERE " + AnsiString(depth, '(') + "a = 1" + AnsiString(depth, ')');
}

double MegaBytes(std::size_t bytes)
{
    return double(bytes) / (1 << 20);
}

} // namespace

int main()
{
    // Every output goes to fresh memory, as a single formatting in the program does: without
    // this the C library would hand the smaller sizes back the memory of their last round.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    const std::size_t sizes[] = {8, 16, 32, 64};
    std::vector<AnsiString> texts;
    for (const std::size_t mb : sizes)
        texts.push_back(MixedSql(mb << 20));
    // The sizes take turns, round after round, so that each meets the same moods of the
    // shared machine; each keeps its best round.
    std::vector<double> best(std::size(sizes), 1e9);
    std::vector<double> peer(std::size(sizes), 1e9);
    for (int round = 0; round < 9; ++round)
        for (std::size_t i = 0; i < texts.size(); ++i) {
            best[i] = std::min(best[i], SecondsToFormat(texts[i], 1));
            peer[i] = std::min(peer[i], SecondsToTokenize(texts[i]));
        }
    double worstDoubling = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::printf("formatter_%zu_mb_seconds: %.3f\n", sizes[i], best[i]);
        if (i > 0)
            worstDoubling = std::max(worstDoubling, best[i] / best[i - 1]);
    }
    const double largest = MegaBytes(texts.back().size());
    std::printf("formatter_mb_per_s: %.1f\n", largest / best.back());
    std::printf("formatter_tokenizer_mb_per_s: %.1f\n", largest / peer.back());
    std::printf("formatter_doubling_ratio: %.2f\n", DoublingRatio(sizes, best));
    std::printf("formatter_tokenizer_doubling_ratio: %.2f\n", DoublingRatio(sizes, peer));
    std::printf("formatter_worst_single_doubling_ratio: %.2f\n", worstDoubling);
    std::printf("formatter_output_mb: %.1f\n", MegaBytes(formattedBytes));
    texts.clear();

    const AnsiString nested = Nested(20000);
    const double nestedSeconds = SecondsToFormat(nested, 3);
    const std::size_t nestedBytes = formattedBytes;
    SecondsToFormat(Nested(40000), 1);
    std::printf("formatter_nested_20000_input_kb: %.1f\n", double(nested.size()) / 1024);
    std::printf("formatter_nested_20000_output_kb: %.1f\n", double(nestedBytes) / 1024);
    std::printf("formatter_nested_20000_ms: %.1f\n", nestedSeconds * 1000);
    std::printf("formatter_nested_output_doubling_ratio: %.2f\n",
                double(formattedBytes) / double(nestedBytes));

    // [ without ] under the generic rules, where each [ asks whether its ] stands on its line.
    const auto brackets = [](std::size_t count) { return "select " + AnsiString(count, '['); };
    const double bracketSeconds = SecondsToFormat(brackets(20000), 25, TSQLSyntax::Generic);
    const double twiceSeconds = SecondsToFormat(brackets(40000), 25, TSQLSyntax::Generic);
    std::printf("formatter_bracket_20000_ms: %.1f\n", bracketSeconds * 1000);
    std::printf("formatter_bracket_doubling: %.2f\n", twiceSeconds / bracketSeconds);

    // A megabyte of ")" that pair with nothing: the run gets one note, not one note each.
    const AnsiString strays(1 << 20, ')');
    const double straySeconds = SecondsToFormat(strays, 3, TSQLSyntax::Generic);
    std::printf("formatter_stray_close_1mb_ms: %.1f\n", straySeconds * 1000);
    std::printf("formatter_stray_close_1mb_output_kb: %.1f\n", double(formattedBytes) / 1024);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("formatter_peak_rss_mb: %.1f\n", double(usage.ru_maxrss) / 1024);
    return tokenCount > 0 ? 0 : 1;
}
