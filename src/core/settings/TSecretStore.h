#pragma once

#include <optional>

#include "core/AnsiString.h"

// A place for saved passwords outside the settings file (the desktop's secret store). Every
// operation reports whether the store answered; callers keep the password in the settings
// file when it did not.
class TSecretStore
{
  public:
    virtual ~TSecretStore() = default;
    // True when the store now holds the password under that key.
    virtual bool Write(const AnsiString& key, const AnsiString& password) = 0;
    // The password, or nothing when the store has none under that key or does not answer.
    virtual std::optional<AnsiString> Read(const AnsiString& key) = 0;
    virtual void Remove(const AnsiString& key) = 0;
};
