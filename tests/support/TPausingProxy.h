#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// A relay on 127.0.0.1 (a port the system chooses) to a server's TCP port, for a test that
// stops the server for its own sessions only (a real server stopped with SIGSTOP would stop
// every test sharing it): while paused nothing passes either way and new sessions are not
// taken, so every session through the relay waits as on a server that does not answer. Each
// direction holds back what the other end does not read, so one session's unread result never
// stalls another's. One thread serves every session; the relay's end closes them all.
class TPausingProxy
{
  public:
    TPausingProxy(const std::string& host, int port);
    ~TPausingProxy();
    TPausingProxy(const TPausingProxy&) = delete;
    TPausingProxy& operator=(const TPausingProxy&) = delete;

    int Port() const { return port_; }
    void Pause();
    // Pauses as soon as a client sends the text (a statement's words), before the server
    // gets it: the server stops at one call of a command that makes several. Given after, only
    // once some client has sent that first (a text that comes again and again stops the server
    // at one of its later comings).
    void PauseAt(const std::string& text, const std::string& after = {});
    void Resume();
    bool Paused() const { return paused_; }
    // New sessions are held: nothing passes on them (the server hears nothing) until
    // TakeNewSessions; the sessions open meanwhile go on.
    void HoldNewSessions();
    void TakeNewSessions();
    // New sessions held now.
    int HeldSessions() const { return held_; }
    // Sessions open through the relay now.
    int Sessions() const { return sessions_; }

  private:
    void Serve();
    void Wake();
    std::string Trigger();
    void Triggered();

    std::string targetHost_;
    int targetPort_ = 0;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> paused_ = false;
    std::atomic<bool> holdingNew_ = false;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> sessions_ = 0;
    std::atomic<int> held_ = 0;
    std::mutex triggerMutex_;
    std::string trigger_;
    std::string nextTrigger_;
    std::thread thread_;
};
