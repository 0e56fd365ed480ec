#pragma once

#include <chrono>

#include "core/EDatabaseError.h"

// The clock of one connect attempt. A connect that fails once its time is up failed because
// the server did not answer in time, whatever the library calls it; the error then says so
// and names the server, so a silent server is told apart from a refusing one.
class TConnectDeadline
{
  public:
    // seconds: the connect's limit (0: none); server: how the user knows it ("host:port").
    TConnectDeadline(int seconds, AnsiString server);

    // "host:port" with the default port when none is set; a socket path or an empty host
    // (the library's default) stays as it is.
    static AnsiString HostPort(const AnsiString& host, int port, int defaultPort);

    // The error for a failed connect: the library's own message, or the timeout's when the
    // time was up (the library's message then follows as the detail).
    EDatabaseError Failure(EDatabaseError libraryError) const;
    // The error of a connect the user stopped.
    EDatabaseError Cancelled() const;
    // What is left of the connect's time, in milliseconds; -1 without a limit.
    int RemainingMs() const;

  private:
    bool Expired() const;

    int seconds_;
    AnsiString server_;
    std::chrono::steady_clock::time_point start_;
};
