#pragma once

#include "core/text/TStrings.h"
#include "core/text/TextRoutines.h"

class TManagedConnection;

// Fills lines with the template of a new object of that kind for the connection's server,
// with its name, the dialect's current user and today's date put in. The connection has a
// dialect. A missing template folder leaves the lines and gives its report for the "Error"
// box; a missing file raises "Cannot open file ...".
AnsiString LoadObjectTemplate(TStrings* lines, const AnsiString& name, ObjectKind kind,
                              TManagedConnection* connection);
