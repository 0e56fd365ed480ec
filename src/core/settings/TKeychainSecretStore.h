#pragma once

#include "core/settings/TSecretStore.h"

namespace QKeychain
{
class Job;
}

// The desktop's Secret Service through QtKeychain. Each job runs in a local event loop that
// ignores user input and gives up after a short timeout; once the service has failed to
// answer, it is not asked again in this run, so a machine without one never waits twice.
class TKeychainSecretStore : public TSecretStore
{
  public:
    static constexpr const char* ServiceName = "Quendralith";
    static constexpr int TimeoutMs = 1000;

    bool Write(const AnsiString& key, const AnsiString& password) override;
    std::optional<AnsiString> Read(const AnsiString& key) override;
    void Remove(const AnsiString& key) override;

  private:
    struct Outcome {
        bool Done = false; // the service answered and the job succeeded
        AnsiString Data;
    };
    // Runs the job (taking it over) to its end or the timeout.
    Outcome Run(QKeychain::Job* job);

    bool unavailable_ = false;
};
