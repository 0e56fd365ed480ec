#pragma once

#include <functional>

class TVirtualGridModel;

// A catalog read into a grid's rows, waiting in the statement wait: the read fills a model of
// its own on the worker thread, and the grid's model takes its rows (and the column wishes the
// fill made) back on this thread, also when the read fails part-way.
namespace TGridFillWait
{
// cancel as TStatementWait::Run takes it.
void Fill(TVirtualGridModel& shown, const std::function<void(TVirtualGridModel*)>& fill,
          const std::function<void()>& cancel = {});
} // namespace TGridFillWait
