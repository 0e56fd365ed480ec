#pragma once

// A socket on 127.0.0.1 that takes connections and never says a word: the system completes
// each TCP connect in its backlog, and nobody reads or writes.
class TSilentServer
{
  public:
    TSilentServer();
    ~TSilentServer();
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    int Port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};
