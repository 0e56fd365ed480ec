/*
 * Hands out every layout as a TSugiyamaLayout on the given panel.
 */
#include "Diagrams/Layout/TKelLayout.h"

#include "Diagrams/Layout/TSugiyamaLayout.h"

std::unique_ptr<TKelLayout> TKelLayout::CreateLayout(ILayoutPanel* panel)
{
    return std::make_unique<TSugiyamaLayout>(panel);
}
