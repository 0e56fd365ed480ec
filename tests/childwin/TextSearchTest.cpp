/*
 * Checks TTextSearch finding under the case, whole-word and regular-expression options, in both
 * directions and within a scope; ReplaceAll with literal text, empty regex matches and
 * back-references; and TSearchHistory keeping ten entries newest first, with a text form of
 * CRLF-ended lines.
 */
#include <gtest/gtest.h>

#include "childwin/TSearchHistory.h"
#include "childwin/TTextSearch.h"
#include "core/Exception.h"

namespace
{

// Builds the option set that every case passes to the TTextSearch constructor.
TTextSearch::TOptions Options(bool matchCase, bool wholeWord, bool regular)
{
    TTextSearch::TOptions options;
    options.MatchCase = matchCase;
    options.WholeWord = wholeWord;
    options.RegularExpression = regular;
    return options;
}

} // namespace

TEST(TextSearchTest, FindsWithEachOptionAndDirection)
{
    struct Case {
        const char* pattern;
        bool matchCase, wholeWord, regular, backwards;
        int from;
        int start; // -1: nothing found
        int length;
    };
    // Positions in this text: "Name" starts at 7, "name_x" at 13, "NAME" at 21 and "a.b" at 39;
    // the text is 46 characters long.
    const QString text = "select Name, name_x, NAME from t where a.b = 1";
    // The backwards rows show that a match must end by the from position: from 21 skips "NAME" at
    // 21 and "name_x" (not a whole word) and finds 7, and from 3 misses "select", which spans 0 to
    // 6.
    const Case cases[] = {
        {"name", false, false, false, false, 0, 7, 4},
        {"name", true, false, false, false, 0, 13, 4},
        {"name", false, false, false, false, 8, 13, 4},
        {"name", false, true, false, false, 8, 21, 4},
        {"name", false, true, false, true, 21, 7, 4},
        {"name", false, false, false, true, 100, 21, 4},
        {"a.b", false, false, false, false, 0, 39, 3},
        {"a.b", false, false, true, false, 0, 39, 3},
        {"n[a-z]+e", true, false, true, false, 0, 13, 4},
        {"zzz", false, false, false, false, 0, -1, 0},
        {"select", false, false, false, true, 3, -1, 0},
    };
    for (const Case& c : cases) {
        // As a regex, "a.b" still finds the literal "a.b" at 39; with case matched, "n[a-z]+e"
        // skips "Name" and finds 13.
        const TTextSearch search(c.pattern, Options(c.matchCase, c.wholeWord, c.regular));
        const auto match = search.Find(text, c.from, 0, int(text.size()), c.backwards);
        ASSERT_EQ(match.has_value(), c.start >= 0) << c.pattern << " from " << c.from;
        if (match) {
            EXPECT_EQ(match->Start, c.start) << c.pattern << " from " << c.from;
            EXPECT_EQ(match->Length, c.length) << c.pattern;
        }
    }
    // The scope bounds the search on both sides.
    const TTextSearch name("name", Options(false, false, false));
    // Scope 0 to 10 holds only "select Nam", and scope 26 to 46 holds no "name", so neither search
    // finds anything.
    EXPECT_FALSE(name.Find(text, 0, 0, 10, false).has_value());
    EXPECT_FALSE(name.Find(text, 30, 26, 46, true).has_value());
    // An invalid pattern throws when the search is built, not when Find runs.
    EXPECT_THROW(TTextSearch("(", Options(false, false, true)), Exception);
}

TEST(TextSearchTest, ReplaceAllEndsAlsoOnEmptyMatches)
{
    struct Case {
        const char* pattern;
        bool regular;
        const char* replace;
        const char* text;
        const char* out;
        int count;
    };
    // Empty matches each count once and the search moves past them: "x*" on "ab" matches before a,
    // between a and b, and at the end, giving 3; "\\b" finds four word boundaries.
    const Case cases[] = {
        {"a", false, "b", "banana", "bbnbnb", 3},
        {"a.", false, "X", "a.a.aa", "XXaa", 2},
        {"x*", true, "-", "ab", "-a-b-", 3},
        {"^", true, "> ", "one\ntwo", "> one\ntwo", 1},
        {"(?m)^", true, "> ", "one\ntwo", "> one\n> two", 2},
        {"\\b", true, "|", "ab cd", "|ab| |cd|", 4},
        {"(\\w+)=(\\w+)", true, "\\2=\\1", "a=1, b=2", "1=a, 2=b", 2},
        {"zz", false, "y", "abc", "abc", 0},
    };
    for (const Case& c : cases) {
        const TTextSearch search(c.pattern, Options(true, false, c.regular));
        // Starting from -1 shows that ReplaceAll writes the count even when nothing matches.
        int count = -1;
        const QString text = c.text;
        EXPECT_EQ(search.ReplaceAll(text, 0, int(text.size()), c.replace, count), c.out)
            << c.pattern;
        EXPECT_EQ(count, c.count) << c.pattern;
    }
    // Only the scope changes.
    const TTextSearch a("a", Options(true, false, false));
    int count = 0;
    // Only the "aa" between positions 1 and 3 is replaced, giving "abba".
    EXPECT_EQ(a.ReplaceAll("aaaa", 1, 3, "b", count), "abba");
}

TEST(TextSearchTest, HistoryKeepsTenEntriesNewestFirstWithoutDuplicates)
{
    QStringList entries;
    for (int i = 1; i <= 11; ++i)
        TSearchHistory::PutOnTop(entries, QString("s%1").arg(i));
    AnsiString text = TSearchHistory::Text(entries);
    EXPECT_EQ(TSearchHistory::Entries(text).size(), 10);
    EXPECT_EQ(TSearchHistory::Entries(text).first(), "s11");
    EXPECT_EQ(TSearchHistory::Entries(text).last(), "s2");
    entries = TSearchHistory::Entries(text);
    TSearchHistory::PutOnTop(entries, "s5");
    // Putting s5 back moves it to the top without a second copy, and putting an empty string adds
    // nothing, so the size stays 10.
    TSearchHistory::PutOnTop(entries, "");
    EXPECT_EQ(entries.size(), 10);
    EXPECT_EQ(entries.first(), "s5");
    EXPECT_EQ(entries.count("s5"), 1);
    EXPECT_EQ(TSearchHistory::Text({"a", "b"}), "a\r\nb\r\n");
}
