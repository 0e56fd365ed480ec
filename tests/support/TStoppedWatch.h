#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

class QWidget;

// Watches the waits of one command on a server that does not answer: a 50 ms timer ticks
// through them, and each "Running..." box, as soon as the user can see it, is cancelled with a
// click and, when it then offers Disconnect (the server answers no cancel either), disconnected
// with a click. It times how long each box stays after its Cancel.
class TStoppedWatch
{
  public:
    // command: started at the user's command; disconnected: called as Disconnect is clicked.
    TStoppedWatch(const QElapsedTimer& command, std::function<void()> disconnected);
    ~TStoppedWatch();
    TStoppedWatch(const TStoppedWatch&) = delete;
    TStoppedWatch& operator=(const TStoppedWatch&) = delete;

    int Ticks = 0;
    int Boxes = 0;
    int Disconnects = 0;
    // From the user's command to the first box on the screen.
    qint64 FirstBoxMs = -1;
    int TicksBeforeBox = 0;
    // For each box gone: from its Cancel to the moment it was seen gone.
    std::vector<qint64> CancelToBackMs;

    // Whether every box seen has gone after its Cancel: by the Cancel itself (a read of more rows
    // stopped while it still takes rows already received) or by the Disconnect it then offered.
    bool AllBoxesGone() const { return Boxes > 0 && CancelToBackMs.size() == std::size_t(Boxes); }

    // What the running box on the screen shows now (its lines and its button), for a failure's
    // message.
    static std::string Shown();

  private:
    void Tick();

    const QElapsedTimer& command_;
    std::function<void()> disconnected_;
    QTimer ticker_;
    QPointer<QWidget> box_;
    QElapsedTimer cancelled_;
    bool disconnectClicked_ = false;
};
