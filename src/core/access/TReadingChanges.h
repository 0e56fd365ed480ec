#pragma once

#include <QObject>

class TClientConnection;

// Tells the open windows that a session now reads statement text otherwise (the user ran SET
// standard_conforming_strings or SET sql_mode, a new session took the place of a lost one), so
// that what they show of its text (an editor's colours) follows the session at once. Made on
// any thread: a session's calls run on any thread, and the windows hear of them on theirs.
class TReadingChanges : public QObject
{
    Q_OBJECT

  public:
    static TReadingChanges* Instance();
    // Has the driver's changes of reading told to the windows.
    static void Watch(TClientConnection& client);

  signals:
    void Changed();

  private:
    TReadingChanges() = default;
    // From any thread: the signal comes on the windows' thread once that thread is free.
    void Announce();
};
