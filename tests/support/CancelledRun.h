#pragma once

#include <chrono>
#include <optional>

#include "core/EDatabaseError.h"
#include "core/client/TClientConnection.h"

// A statement stopped the way the program stops one: it runs on a worker thread while this
// thread asks the server to stop it. That it ends with the server's cancel error shows the
// stop worked; how soon is load's to decide and measured in bench/.
struct TCancelledRun {
    // What the statement ended with; nothing when it ended without an error.
    std::optional<EDatabaseError> Error;
};

// Runs sql with params (its rows read and dropped) on a worker thread and cancels it from this
// thread after delay.
TCancelledRun RunCancelled(TClientConnection& conn, const AnsiString& sql,
                           const std::vector<TValue>& params = {},
                           std::chrono::milliseconds delay = std::chrono::seconds(1));
