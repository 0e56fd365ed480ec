/*
 * Runs a child role as a second program and keeps its output as lines: ReadUntil takes them while
 * it runs, Ended closes its input, waits for its end and adds what was left unread.
 */
#include "TChildProgram.h"

#include "ChildRoles.h"

TChildProgram::TChildProgram(const char* role, const QStringList& environment)
    : process_(ChildRoles::Start(role, environment))
{
}

TChildProgram::~TChildProgram()
{
    // A child still running when the object goes is killed and waited for, so it never outlives
    // the test.
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(-1);
    }
}

bool TChildProgram::ReadUntil(const QString& start)
{
    for (QString line = ChildRoles::ReadLine(*process_); !line.isEmpty();
         line = ChildRoles::ReadLine(*process_)) {
        lines_ << line;
        if (line.startsWith(start))
            return true;
    }
    return false;
}

bool TChildProgram::Ended()
{
    process_->closeWriteChannel();
    // A minute at most; a child still running then is killed, and what it wrote is still read
    // below.
    const bool ended = process_->waitForFinished(60000);
    if (!ended) {
        process_->kill();
        process_->waitForFinished(-1);
    }
    for (const QByteArray& line : process_->readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            lines_ << QString::fromUtf8(line);
    return ended;
}
