#pragma once

#include <memory>

#include "Diagrams/Layout/ILayoutPanel.h"

// An automatic layout of a diagram panel's boxes; one object serves one run.
class TKelLayout
{
  public:
    explicit TKelLayout(ILayoutPanel* panel) : Panel(panel) {}
    virtual ~TKelLayout() = default;
    TKelLayout(const TKelLayout&) = delete;
    TKelLayout& operator=(const TKelLayout&) = delete;

    virtual void Execute() = 0;
    // The one layout there is: the layered one.
    static std::unique_ptr<TKelLayout> CreateLayout(ILayoutPanel* panel);

  protected:
    ILayoutPanel* Panel;
};
