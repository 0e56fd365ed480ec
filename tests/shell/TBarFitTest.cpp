#include "shell/TBarFit.h"

#include <gtest/gtest.h>

// The widest an entry may be: whole where all fit, the narrow ones whole and the others cut
// alike where they do not, and never below the least width.
TEST(TBarFitTest, TheWidestEntryLeavesTheNarrowOnesWholeAndCutsTheOthersAlike)
{
    const struct {
        std::vector<int> Widths;
        int Room;
        int Widest;
    } cases[] = {
        {{100, 200, 300}, 600, 300}, // all fit whole
        {{100, 200, 300}, 700, 300}, // room to spare
        {{100, 200, 300}, 500, 200}, // the widest cut to what the others leave
        {{100, 200, 300}, 400, 150}, // the two wide ones share what the narrow one leaves
        {{300, 300, 300, 300}, 800, 200},
        {{50, 500, 500}, 650, 300},
        {{500, 500, 500}, 90, 40}, // below the least: the least
        {{}, 300, 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TBarFit::Widest(c.Widths, c.Room, 40), c.Widest) << "room " << c.Room;
}
