#include "core/TScopeExit.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Exception.h"

namespace
{

// How a scope is left, and what its cleanup does then.
struct TLeaving {
    const char* Name;
    bool WorkFails;
    bool CleanupFails;
    // The message of the failure that leaves the scope; empty: none leaves.
    const char* Leaves;
};

class TScopeExitTest : public testing::TestWithParam<TLeaving>
{
};

TEST_P(TScopeExitTest, RunsTheCleanupOnceAndLetsTheRightFailureLeave)
{
    const TLeaving& leaving = GetParam();
    std::vector<std::string> steps;
    std::string left;
    try {
        TScopeExit guard([&] {
            steps.push_back("cleanup");
            if (leaving.CleanupFails)
                throw Exception("cleanup failed");
        });
        steps.push_back("work");
        if (leaving.WorkFails)
            throw Exception("work failed");
        steps.push_back("work done");
    } catch (const Exception& error) {
        left = error.what();
    }
    std::vector<std::string> expected{"work"};
    if (!leaving.WorkFails)
        expected.push_back("work done");
    expected.push_back("cleanup");
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(left, leaving.Leaves);
}

INSTANTIATE_TEST_SUITE_P(
    Leavings, TScopeExitTest,
    testing::Values(TLeaving{"AtTheEnd", false, false, ""},
                    TLeaving{"ByTheWorksFailure", true, false, "work failed"},
                    TLeaving{"ByTheCleanupsFailure", false, true, "cleanup failed"},
                    TLeaving{"ByTheWorksFailureThoughTheCleanupFails", true, true, "work failed"}),
    [](const testing::TestParamInfo<TLeaving>& info) { return info.param.Name; });

TEST(TScopeExit, RunsTheCleanupOfAScopeLeftWhileAnotherExceptionIsBeingHandled)
{
    // Inside a catch block an exception is handled, not leaving: the cleanup's own failure
    // still reaches the caller.
    std::string left;
    try {
        throw std::runtime_error("handled");
    } catch (const std::exception&) {
        try {
            TScopeExit guard([] { throw Exception("cleanup failed"); });
        } catch (const Exception& error) {
            left = error.what();
        }
    }
    EXPECT_EQ(left, "cleanup failed");
}

} // namespace
