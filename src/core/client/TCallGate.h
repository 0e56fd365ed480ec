#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/EDatabaseError.h"

// One caller at a time for one session. A thread enters the gate for each call into the client
// library and leaves it after; another thread that comes meanwhile is refused with
// EConnectionBusy and sends nothing. It is refused, never queued: the window's thread would
// freeze behind a server that does not answer.
//
// A thread doing a whole piece of work (a statement wait's worker) keeps every gate it enters
// until the work ends (TWork): nobody slips a statement in between two of its calls, nor reads
// the session's state while a call of it changes that state.
class TCallGate : public std::enable_shared_from_this<TCallGate>
{
  public:
    // Inside for its lifetime; raises EConnectionBusy when another thread is inside.
    class TEntry
    {
      public:
        explicit TEntry(TCallGate& gate);
        ~TEntry();
        TEntry(const TEntry&) = delete;
        TEntry& operator=(const TEntry&) = delete;

      private:
        TCallGate& gate_;
    };

    // One piece of work done by one thread: while a TScope of it lives on that thread, the
    // gates the thread enters stay its own until the scope ends. Abort may come from any
    // thread.
    class TWork
    {
      public:
        TWork() = default;
        ~TWork();
        TWork(const TWork&) = delete;
        TWork& operator=(const TWork&) = delete;

        // Asks the servers of the sessions the work holds to stop what runs there; a session
        // the work takes up later counts as asked to stop (CancelledSinceEntered), so that a
        // connect it begins is given up.
        void Cancel();
        // Breaks off the sessions the work holds that a call waits on: those calls end with
        // the connection lost, and so does a call the work begins later on another session.
        // A held session between two calls, or whose call waits on a session of its own, is
        // left whole (the user's transaction stays) and refuses the work's later calls.
        void Abort();

        class TScope
        {
          public:
            explicit TScope(TWork& work);
            ~TScope();
            TScope(const TScope&) = delete;
            TScope& operator=(const TScope&) = delete;

          private:
            TWork& work_;
        };

      private:
        friend class TCallGate;
        // False when the work was broken off and the gate, held, refuses the work's calls.
        bool Hold(std::shared_ptr<TCallGate> gate);
        void ReleaseAll();

        std::mutex mutex_;
        std::vector<std::shared_ptr<TCallGate>> held_;
        bool cancelled_ = false;
        bool aborted_ = false;
    };

    // How the session behind the gate is stopped from another thread: cancel asks its server
    // to stop the running statement, abort breaks the session off, or says false when the call
    // running waits on another session (a result's own session, broken off through its own
    // gate). Empty once the session's owner has gone.
    void SetBreaks(std::function<void()> cancel, std::function<bool()> abort);
    // Whether some thread is inside now.
    bool Busy();
    // Whether the session was asked to stop since the caller inside entered (a work: since it
    // first entered). Such a request found no statement on the server while the caller waited
    // for something else, such as another session being opened.
    bool CancelledSinceEntered();
    // The error of a call that found the session gone, telling why when it was broken off.
    EDatabaseError LostError(const EDatabaseError& error);

  private:
    void Enter();
    void Leave();
    void Cancel();
    // Counts as asked to stop, with nothing sent.
    void NoteCancel();
    // Breaks the session off when a call waits on it (true), else refuses the work's later
    // calls.
    bool AbortOrRefuse();
    static EDatabaseError Refusal();

    std::mutex mutex_;
    std::thread::id owner_;
    int depth_ = 0;
    std::function<void()> cancel_;
    std::function<bool()> abort_;
    bool aborted_ = false;
    bool refused_ = false;
    unsigned cancels_ = 0;
    unsigned cancelsAtEntry_ = 0;
};
