#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include <QApplication>

#include "ChildRoles.h"
#include "core/client/TRequestThreads.h"
#include "support/TestServers.h"

namespace
{
// Exit code ctest reads as "skipped" for the real-display runs on a machine without a display.
constexpr int SkipCode = 77;

// Qt's words for a painter left active or used outside a paint: offscreen runs survive such a
// fault that crashes the program on a real display, so every run treats them as failures.
bool IsPaintFault(const QString& message)
{
    static const char* const Signs[] = {"QBackingStore::endPaint", "QPainter::begin",
                                        "QPainter::end", "Paint device returned engine == 0"};
    for (const char* sign : Signs)
        if (message.contains(QLatin1String(sign)))
            return true;
    return false;
}

bool paintFaultOutsideTests = false;

void FailOnPaintFaults(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (!IsPaintFault(message))
        return;
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "Qt reported a paint fault: " << message.toStdString();
    else
        paintFaultOutsideTests = true;
}

bool WantsRealDisplay()
{
    return qgetenv("QT_QPA_PLATFORM") == "xcb";
}

bool HasDisplay()
{
    return !qgetenv("DISPLAY").isEmpty();
}
} // namespace

// Widget tests need an application object. They run on the offscreen platform unless the
// environment names another; the real-display runs (xcb) need an X server, which the test
// command starts.
int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (WantsRealDisplay() && !HasDisplay()) {
        const bool required = !qgetenv("QDB_REQUIRE_SERVERS").isEmpty();
        std::fprintf(stderr, "no X display for the real-display tests%s\n",
                     required ? "" : ": skipped");
        return required ? EXIT_FAILURE : SkipCode;
    }
    if (!TestServers::SelectPostgreSQLRelease())
        return TestServers::MissingReleaseExitCode();
    qInstallMessageHandler(FailOnPaintFaults);
    QApplication app(argc, argv);
    if (const std::optional<int> code = ChildRoles::RunFromArguments(argc, argv))
        return TRequestThreads::ProgramEnds(*code);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    return TRequestThreads::ProgramEnds(paintFaultOutsideTests ? EXIT_FAILURE : result);
}
