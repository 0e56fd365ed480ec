#include "support/CancelledRun.h"

#include <future>
#include <thread>

TCancelledRun RunCancelled(TClientConnection& conn, const AnsiString& sql,
                           const std::vector<TValue>& params, std::chrono::milliseconds delay)
{
    auto run = std::async(std::launch::async, [&]() -> std::optional<EDatabaseError> {
        try {
            const auto cursor = conn.Open(sql, params);
            std::vector<TCellRef> row;
            while (cursor->Fetch(row)) {
            }
        } catch (const EDatabaseError& e) {
            return e;
        }
        return std::nullopt;
    });
    std::this_thread::sleep_for(delay);
    conn.Cancel();
    // A cancel that came before the statement started (a loaded machine starts the worker
    // late) is lost: ask again until the statement ends.
    if (run.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        while (run.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
            conn.Cancel();
    return {run.get()};
}
