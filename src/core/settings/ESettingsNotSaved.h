#pragma once

#include "core/Exception.h"

// A change of the settings that could not reach the settings file (a full disk, a read-only
// folder): the store holds what the file holds, and SettingsNotices has told the user once.
class ESettingsNotSaved : public Exception
{
  public:
    using Exception::Exception;
};
