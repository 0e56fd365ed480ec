#pragma once

#include <functional>

#include "core/AnsiString.h"

class TManagedConnection;

// The Start, Commit and Rollback commands of the main window and its transaction timer, as
// plain state: the window shows what this holds.
class TTransactionControl
{
  public:
    struct State {
        bool StartEnabled = true;
        bool CommitEnabled = false;
        bool RollbackEnabled = false;
        bool TimerOn = false;

        bool operator==(const State&) const = default;
    };

    const State& Current() const { return state_; }

    // The user's choice for an open transaction of a connection about to be closed.
    enum class TAnswer { Commit, Rollback, Keep };
    using TAsk = std::function<TAnswer(const AnsiString& question)>;
    // Before a connection is closed: when it holds an open transaction the user is asked,
    // and it is committed or rolled back as answered. False when the user keeps it: the
    // connection must then stay open, its transaction untouched.
    bool SettleBeforeClose(TManagedConnection* connection, const TAsk& ask);
    static constexpr const char* SettleCaption = "Confirmation";

    // Starts a transaction unless there is no connection or one is open already.
    void Start(TManagedConnection* connection);
    // Commit and rollback act only on an open transaction. Afterwards the commands show
    // what the server reports, also when the call failed (its error goes on to the caller):
    // a commit the server refused may leave the transaction open, and then Commit and
    // Rollback must stay available. On a closed connection both are an error.
    void Commit(TManagedConnection* connection);
    void Rollback(TManagedConnection* connection);
    // The timer's tick: follows the server's transaction state while the connection has a
    // dialect; otherwise nothing changes and the timer keeps running.
    void Tick(TManagedConnection* connection);

  private:
    template <class Call> void Finish(TManagedConnection* connection, const char* step, Call call);
    void FollowServer(TManagedConnection* connection);

    State state_;
};
