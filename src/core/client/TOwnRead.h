#pragma once

// While one lives on a thread, the calls made there are reads the program makes for itself,
// unasked (what a completion list offers, the lists a window opens with): where a result of the
// user's still streams on the session they are refused (EConnectionBusy) instead of having it
// read to its end or stopped, and the program goes on without what they would have read.
class TOwnRead
{
  public:
    TOwnRead();
    ~TOwnRead();
    TOwnRead(const TOwnRead&) = delete;
    TOwnRead& operator=(const TOwnRead&) = delete;

    // Whether one lives on this thread.
    static bool Active();

  private:
    bool outer_;
};
