#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/AnsiString.h"
#include "core/settings/ConnectionKinds.h"
#include "core/ui/ErrorBox.h"

class TManagedConnection;
class TScriptedConnection;
class TVirtualGridModel;

namespace DialectTest
{

// The running test's name in lower case, cut to `length`: a prefix for object names that no
// test running beside it uses.
AnsiString TestPrefix(size_t length = 40);

// A connected component over a scripted driver, owned by the manager as a connect makes it,
// registered as a new entry of the given kinds (the dialect is made by whatever factory is
// installed). The driver is handed out for scripting and reading what was sent.
TManagedConnection* AddScriptedEntry(ConnectionType type, ServerType server,
                                     TScriptedConnection** driver, const AnsiString& name = "s");

// Every row's cells 0 .. columns-1 joined by "|".
std::vector<AnsiString> Rows(TVirtualGridModel& grid, int columns);

// The message of the EFillError a grid fill ends with (the calling window shows it in its
// error box), "" when the fill succeeds.
AnsiString FillFailure(const std::function<void()>& fill);

// Catches every "Error" box for the life of the object.
class ErrorBoxes
{
  public:
    ErrorBoxes();
    ~ErrorBoxes();
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;

    std::vector<AnsiString> Messages;
    std::vector<AnsiString> Captions;

  private:
    ErrorBox::Handler previous_;
};

} // namespace DialectTest
