/*
 * Creates an empty file for each named library in the temporary folder.
 */
#include "support/TUnloadableLibraries.h"

#include <QFile>

TUnloadableLibraries::TUnloadableLibraries(const std::vector<const char*>& files)
{
    for (const char* file : files) {
        QFile stub(dir_.filePath(file));
        stub.open(QIODevice::WriteOnly);
    }
}
