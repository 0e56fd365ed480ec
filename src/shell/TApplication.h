#pragma once

#include <QApplication>

#include "core/AnsiString.h"

// The application object. Qt cannot carry an exception through its event loop, so every
// event handler runs inside one guard here: an error that nothing caught is shown in the
// error box, captioned with the application's title, and the loop goes on.
class TApplication : public QApplication
{
    Q_OBJECT

  public:
    static constexpr const char* Title = "Quendralith";

    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The message as the box shows it: a "." is added when the last character sorts after "."
    // (bytes compared unsigned, so a message ending in a non-ASCII letter gets one).
    static AnsiString ErrorBoxText(const AnsiString& message);
    // Shows the error that is being handled.
    static void ShowCurrentException();
};
