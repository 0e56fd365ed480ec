#pragma once

#include <functional>
#include <mutex>
#include <vector>

// What the session's next call wants of a result still streaming there: its rest read where
// the one holding the result keeps it (a statement of the user's that another window runs), the
// result stopped on the server (its transaction ends), or nothing more of it (the session
// closes, and the rest with it).
enum class TRestWanted { Read, Stop, Drop };

// The results still open on a session, each told by the session's next call what that call
// wants of it, so that no row is lost to that call unsaid and nothing is read on another
// session. A result whose rows hold the session (one result at a time) is told by every call;
// one that leaves it free only by those that end its transaction (when it ends with it) or the
// session.
class TStreamedRest
{
  public:
    // While the cursor is open, deal deals with its rest (on the thread of the next call).
    struct TKind {
        bool HoldsSession = true;
        bool EndsWithTransaction = true;
    };
    void Hold(const void* cursor, TKind kind, std::function<void(TRestWanted)> deal);
    // The cursor has ended or is gone: nothing is left to deal with for it.
    void Release(const void* cursor);
    // Whether a result holds the session now.
    bool Holding();
    // Deals with the rest of the results the wanted call meets, if any; a call made meanwhile
    // finds none.
    void BeforeNextCall(TRestWanted wanted);

  private:
    struct THeld {
        const void* Cursor;
        TKind Kind;
        std::function<void(TRestWanted)> Deal;
    };
    std::mutex mutex_;
    std::vector<THeld> held_;
};
