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
    // readsRest: a call that wants the rest read has the holder read it, however long it is (the
    // user's result); otherwise the holder leaves it at once, to be read again later (a table's
    // rows).
    void Hold(const void* cursor, TKind kind, bool readsRest,
              std::function<void(TRestWanted)> deal);
    // The cursor has ended or is gone: nothing is left to deal with for it.
    void Release(const void* cursor);
    // Whether the next call would first have the rest of a result read: a result holds the
    // session whose holder reads its rest.
    bool RestToRead();
    // Calls freed once no rest is left to read (the result read to its end, stopped or gone), on
    // the thread that ends it; false, and freed is not kept, when none is left now.
    bool WhenNoRestToRead(std::function<void()> freed);
    // Deals with the rest of the results the wanted call meets, if any; a call made meanwhile
    // finds none.
    void BeforeNextCall(TRestWanted wanted);

  private:
    struct THeld {
        const void* Cursor;
        TKind Kind;
        bool ReadsRest;
        std::function<void(TRestWanted)> Deal;
    };
    bool RestToReadLocked() const;
    // After results went: those waiting for no rest to read, when none is left now.
    std::vector<std::function<void()>> FreedLocked();

    std::mutex mutex_;
    std::vector<THeld> held_;
    std::vector<std::function<void()>> waiting_;
};
