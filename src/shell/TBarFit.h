#pragma once

#include <vector>

// How wide the entries of a bar may be so that they all show on it: each entry narrower than the
// width found stays whole, each wider one is cut to it, and together they fill no more than the
// room. With too many entries for the room even at the least width, that least width.
class TBarFit
{
  public:
    // widths: what each entry needs whole; room: what all of them may take together.
    static int Widest(const std::vector<int>& widths, int room, int least);
};
