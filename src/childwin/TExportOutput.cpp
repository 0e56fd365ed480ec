/*
 * Writes the whole buffer in one device call and empties it only after the write succeeds.
 */
#include "childwin/TExportOutput.h"

#include <QIODevice>

#include "core/Exception.h"

void TExportOutput::Flush()
{
    if (buffer_.empty())
        return;
    if (device_.write(buffer_.data(), qint64(buffer_.size())) != qint64(buffer_.size()))
        throw Exception(device_.errorString().toStdString());
    buffer_.clear();
}
