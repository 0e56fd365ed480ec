#pragma once

#include <QTemporaryDir>

// For a test's life: a settings store in a folder of its own and no connection. At its end the
// connections are let go and the store closed before its folder goes.
class TOwnSettings
{
  public:
    TOwnSettings();
    ~TOwnSettings();
    TOwnSettings(const TOwnSettings&) = delete;
    TOwnSettings& operator=(const TOwnSettings&) = delete;

  private:
    QTemporaryDir folder_;
};
