#include "support/CancelledRun.h"

#include <future>
#include <thread>

TCancelledRun RunCancelled(TClientConnection& conn, const AnsiString& sql,
                           const std::vector<TValue>& params, std::chrono::milliseconds delay,
                           TOpenCall open)
{
    auto run = std::async(std::launch::async, [&]() -> std::optional<EDatabaseError> {
        try {
            const auto cursor = (conn.*open)(sql, params);
            std::vector<TCellRef> row;
            while (cursor->Fetch(row)) {
            }
        } catch (const EDatabaseError& e) {
            return e;
        }
        return std::nullopt;
    });
    std::this_thread::sleep_for(delay);
    const auto cancelled = std::chrono::steady_clock::now();
    conn.Cancel();
    // A cancel that came before the statement started is lost; the time already counts, but
    // asking again keeps a failing test from running its statement to the end.
    if (run.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        while (run.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            conn.Cancel();
    const auto ended = std::chrono::steady_clock::now();
    TCancelledRun outcome;
    outcome.Error = run.get();
    outcome.AfterCancel = std::chrono::duration_cast<std::chrono::milliseconds>(ended - cancelled);
    return outcome;
}
