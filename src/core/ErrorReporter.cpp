/*
 * Keeps one process-wide reporter: ReportError hands the message to it, or logs a Qt warning when
 * none is installed.
 */
#include "core/ErrorReporter.h"

#include <QtDebug>

namespace
{

TErrorReporter& Reporter()
{
    static TErrorReporter reporter;
    return reporter;
}

} // namespace

TErrorReporter SetErrorReporter(TErrorReporter reporter)
{
    return std::exchange(Reporter(), std::move(reporter));
}

void ReportError(const AnsiString& message)
{
    if (Reporter())
        Reporter()(message);
    else
        qWarning("Error: %s", message.c_str());
}
