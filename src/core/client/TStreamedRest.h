#pragma once

#include <functional>
#include <mutex>

// The result still streaming on a session holds the session: before the session's next call,
// the rest of its rows is read where the one holding the result keeps them, so that no row is
// lost to that call and nothing is read on another session.
class TStreamedRest
{
  public:
    // While the cursor streams, read reads its rest (on the thread of the next call).
    void Hold(const void* cursor, std::function<void()> read);
    // The cursor has ended or is gone: nothing is left to read for it.
    void Release(const void* cursor);
    // Reads the rest of the result held, if any; a call made while it is read finds none.
    void ReadBeforeNextCall();

  private:
    std::mutex mutex_;
    const void* cursor_ = nullptr;
    std::function<void()> read_;
};
