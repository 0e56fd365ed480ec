#pragma once

#include <functional>
#include <memory>

#include "core/client/TConnectStop.h"

// The threads stop requests travel on, owned to the program's end. A request still on its way
// when the program ends is stopped where it waits for its server and waited for, before the
// program's statics go: it may still use them (an error's text read by a pattern). One inside a
// library call that nothing stops (libpq's request to a host that does not answer) is given a
// short while and then left to end with the process, which its main then ends at once, its
// statics never destroyed under it.
class TRequestThreads
{
  public:
    TRequestThreads();
    // Ends them all, as EndAll does.
    ~TRequestThreads();
    TRequestThreads(const TRequestThreads&) = delete;
    TRequestThreads& operator=(const TRequestThreads&) = delete;

    // The program's, which its main ends.
    static TRequestThreads& Program();
    // For the program's main, as it returns exitCode: ends the program's requests, and the
    // process at once, its statics left as they are, when one is still on its way.
    static int ProgramEnds(int exitCode);

    // Runs the request on a thread of its own. Its connect and its waits for the server wait
    // for the stop too, which comes at once to a request started once the threads are ending.
    void Start(std::function<void(TConnectStop&)> request);
    // Stops every request on its way and waits for each; true when all have ended, false when
    // one that cannot be stopped is still on its way a short while later.
    bool EndAll();

  private:
    struct TShared;
    struct TRunning;
    std::shared_ptr<TShared> shared_;
};
