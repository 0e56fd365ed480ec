#pragma once

#include <cstddef>
#include <functional>

#include <QString>

#include "core/AnsiString.h"

class IBaseQuery;
class TDataSet;
class TStatement;
class QTimer;
class QWidget;

// Where a statement's blocking client call runs while the program stays alive: the call runs
// on a worker thread while the user-interface thread waits in a local loop that repaints and
// lets timers tick but takes no command (boxes opened meanwhile take input). The busy cursor
// shows; after ShowBoxAfterMs a modal "Running..." box with the elapsed time offers Cancel (and
// Esc), which stops the statement from this thread, and later, when the server does not
// answer, Disconnect. Only the worker touches the connections it uses, until the work ends;
// what the work raises is raised again here. Called off the user-interface thread, the work
// simply runs; called on it inside another wait (a timer, a view), it is refused with
// EConnectionBusy, as the running work holds the connection.
class TStatementWait
{
  public:
    static constexpr int ShowBoxAfterMs = 500;
    // The message of a statement the box's Cancel stopped (the database error then says
    // Cancelled); what became of its transaction is added by whoever decided it.
    static constexpr const char* CancelledMessage = "The statement was cancelled.";

    // The box's Cancel calls cancel (which stops work that goes on between statements) and asks
    // the server of every session the work uses to stop what runs there.
    static void Run(const std::function<void()>& work, const std::function<void()>& cancel = {});
    // As Run, for work the user did not ask for as a command (reading what a completion list
    // offers): the keys the user goes on typing into keysFor's window meanwhile are given to it
    // when the wait ends, in the order typed, instead of being lost; the box, when it comes,
    // leaves the keyboard to that window and is cancelled with the mouse, or by an Esc typed
    // there.
    static void Run(const std::function<void()>& work, const std::function<void()>& cancel,
                    QWidget* keysFor);
    // As Run, for work that cannot be stopped (a connect whose library connects in one blocking
    // call): the box's Cancel tells the notice at once (how the work will end) and asks nothing
    // of the work, nor offers to break it off, which would wait as long.
    static void RunUnstoppable(const std::function<void()>& work, const QString& notice);
    // The wait of a connect (the connect step's ConnectWait): Run, or RunUnstoppable with the
    // notice when one is given.
    static void RunConnect(const std::function<void()>& connect, const AnsiString& unstoppable);
    // The query's own open and execute; its data set tells its views nothing until the
    // statement has ended, and they see it closed meanwhile.
    static void Open(IBaseQuery& query, const AnsiString& text);
    static int ExecSQL(IBaseQuery& query, const AnsiString& text);
    // Of a statement read once (TStatement).
    static void Open(IBaseQuery& query, const TStatement& statement);
    static int ExecSQL(IBaseQuery& query, const TStatement& statement);
    // Other work on the query's open data set (its fetches, the writing of its pending
    // changes): the data set stays open and its views are told nothing until the end. Cancel
    // also calls stop, for work that goes on between statements.
    static void Hold(IBaseQuery& query, const std::function<void()>& work,
                     const std::function<void()>& stop = {});
    // Several statements on the query in one wait, step(i) running the i-th of count, from
    // first on: the box says which one runs ("Statement n of N"), and Cancel stops the one
    // running and the rest (an Exception when it comes between two).
    static void EachStatement(IBaseQuery& query, std::size_t first, std::size_t count,
                              const std::function<void(std::size_t)>& step);
    // Reads up to count more rows of the data set's result (RestOfResult: all of them) while
    // its views go on showing the rows they have; they are told of the rows read as they come,
    // and the box counts them ("n rows"). A cell editor open in the window gives its value to
    // the data set first. Cancel stops the read at the next row, keeping the rows read and the
    // rest of the result for later; a read waiting on the server is stopped there after a
    // moment. True when the result has been read to its end. Keys typed into keysFor's window
    // meanwhile reach it once the read has ended, as Run's.
    static constexpr int RestOfResult = 0x7fffffff;
    static bool ReadRows(TDataSet& data, int count, QWidget* keysFor = nullptr);
    // Whether a statement is running now: background work of the program waits for its end.
    static bool Running();
    // Stops the running statement as its box's Cancel does (the box, shown or not, then says
    // so); nothing when none runs.
    static void CancelRunning();
    // The step of a window's delay timer (a selection's details): it runs now, or, while a
    // statement runs, after the timer has run once more.
    static void WhenFree(QTimer& timer, const std::function<void()>& step);

    // The views of a data set being read are told of its new rows this often.
    static constexpr int ShowRowsEveryMs = 200;
    // Cancel asks a read that does not stop at its next row to stop on the server after this.
    static constexpr int StopGraceMs = 250;

  private:
    // How a wait looks and stops, beyond its work.
    struct TStyle {
        QWidget* KeysFor = nullptr;
        std::function<QString()> Progress;
        // Cancel asks the work alone to stop first (between two rows); the server only when
        // the work still runs StopGraceMs later.
        bool StopsByItself = false;
        // Not empty: the work cannot be stopped, and Cancel says this.
        QString Unstoppable;
        // The work tells a cancel in its own words (a connect): its error is kept as it is.
        bool OwnCancelMessage = false;
        // Runs here once the work has ended, failed or not, before the keys kept are given
        // back: they meet what the work left.
        std::function<void()> Ended;
    };
    static void Run(const std::function<void()>& work, const std::function<void()>& cancel,
                    const TStyle& style);
    static void CloseAndHold(IBaseQuery& query, const std::function<void()>& work);
    static bool& Active();
};
