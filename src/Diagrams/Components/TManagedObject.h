#pragma once

#include <memory>

#include "Diagrams/Components/TERBox.h"

// A box the panel manages: the box, owned, and whether it is selected.
struct TManagedObject {
    bool Selected = false;
    std::unique_ptr<TERBox> Control;
};
