#pragma once

#include <cstdio>
#include <exception>
#include <functional>

#include <QTemporaryDir>

#include "core/access/TDatabaseManager.h"
#include "core/settings/TConfig.h"
#include "core/settings/TPreferences.h"
#include "core/settings/TSettingsStore.h"
#include "core/ui/ErrorBox.h"
#include "dialects/DialectFactory.h"

// What a window benchmark sets up around its measures and takes down after them, failed or
// not: an error box written to the output (no one is there to click it), settings and program
// files in a folder of its own, the dialects; at the end the connections released and the
// settings closed. Made after the QApplication.
class TBenchWorkbench
{
  public:
    TBenchWorkbench()
    {
        ErrorBox::SetHandler([](const AnsiString& message, const AnsiString&) {
            std::fprintf(stderr, "error box: %s\n", message.c_str());
        });
        TSettingsStore::SetFolder(folder_.path().toStdString() + "/config");
        TPreferences::Instance()->ProgramFolder = folder_.path().toStdString() + "/";
        InstallDialectFactory();
    }
    ~TBenchWorkbench()
    {
        TDatabaseManager::ReleaseInstance();
        TConfig::Instance()->Close();
    }
    TBenchWorkbench(const TBenchWorkbench&) = delete;
    TBenchWorkbench& operator=(const TBenchWorkbench&) = delete;

    // Runs the measures: 0, or 1 with the failure written to the output under the bench's name.
    static int Measure(const char* bench, const std::function<void()>& measures)
    {
        try {
            measures();
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", bench, e.what());
            return 1;
        }
    }

  private:
    QTemporaryDir folder_;
};
