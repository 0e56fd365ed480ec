#pragma once

#include <filesystem>

#include <QByteArray>

// Files of the user's own that must never be seen half written nor by other users.
namespace AtomicFile
{
// The content goes to an owner-only file beside path, reaches the disk and only then
// replaces the old file, so a reader sees the old file or the new one, never a part. The
// folder is made (owner-only) when missing. False when any step fails.
bool Write(const std::filesystem::path& path, const QByteArray& data);
} // namespace AtomicFile
