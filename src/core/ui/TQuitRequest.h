#pragma once

// Whether the program was asked to end from outside (a logout, a signal) and waits for the work
// under way to let it: the quit answers the questions opened meanwhile as their close buttons
// do, and work whose question it answered leaves what that question was about (the statement's
// open transaction) to the quit's own questions. Set by the quit's handler, above this layer.
class TQuitRequest
{
  public:
    static bool Pending();
    static void SetPending(bool pending);

  private:
    static bool& Flag();
};
