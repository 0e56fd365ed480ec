#pragma once

#include <QByteArray>
#include <QJsonObject>

// Reads what can be read of a damaged settings file. The file is written indented, one member a
// line, so each line is read on its own and placed by its indentation: a damaged line is left
// out with everything nested under it, and every other member is kept.
namespace SettingsSalvage
{
struct TResult {
    QJsonObject Root;
    int DroppedLines = 0;
};

TResult Read(const QByteArray& text);
} // namespace SettingsSalvage
