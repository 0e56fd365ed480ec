#pragma once

#include "core/AnsiString.h"

// The statements that keep one statement's failure from ending the open transaction; none when
// Set is empty.
struct TClientSavepoint {
    AnsiString Set;
    AnsiString RollbackTo;
    AnsiString Release;
};
