#pragma once

#include <vector>

#include <QString>
#include <QTemporaryDir>

// A folder the dynamic loader searches first, holding an unreadable stand-in (an empty file)
// for each shared library named: how a broken or half-removed install looks to the loader. A
// program started with Variable() in its environment cannot load those libraries.
class TUnloadableLibraries
{
  public:
    explicit TUnloadableLibraries(const std::vector<const char*>& files);
    QString Variable() const { return "LD_LIBRARY_PATH=" + dir_.path(); }

  private:
    QTemporaryDir dir_;
};
