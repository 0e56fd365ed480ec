#pragma once

#include <vector>

#include <QTemporaryDir>

#include "core/AnsiString.h"
#include "core/ui/ErrorBox.h"

// What a diagram window test on a server stands on: settings in a folder of its own, no
// connection left from an earlier test, the dialects, and the error box's messages kept in
// Errors rather than shown; put back when it goes.
class TWindowTestSession
{
  public:
    TWindowTestSession();
    ~TWindowTestSession();
    TWindowTestSession(const TWindowTestSession&) = delete;
    TWindowTestSession& operator=(const TWindowTestSession&) = delete;

    bool Ready() const { return settings_.isValid(); }
    // Keeps each test's schema apart: the tests run side by side on one server, the same test
    // also on both displays.
    static AnsiString Suffix();

    std::vector<AnsiString> Errors;

  private:
    QTemporaryDir settings_;
    ErrorBox::Handler previous_;
};
