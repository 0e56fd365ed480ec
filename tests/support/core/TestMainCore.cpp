#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/client/TRequestThreads.h"
#include "support/TestServers.h"

// Programs whose tests touch no widget run on a core application: a test that makes a widget
// fails at once instead of passing by chance.
int main(int argc, char** argv)
{
    if (!TestServers::SelectPostgreSQLRelease())
        return TestServers::MissingReleaseExitCode();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return TRequestThreads::ProgramEnds(RUN_ALL_TESTS());
}
