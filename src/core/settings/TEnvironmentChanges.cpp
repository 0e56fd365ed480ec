/*
 * Hands out one function-local static instance, whose Announce emits Changed to connected windows.
 */
#include "core/settings/TEnvironmentChanges.h"

TEnvironmentChanges* TEnvironmentChanges::Instance()
{
    static TEnvironmentChanges changes;
    return &changes;
}
