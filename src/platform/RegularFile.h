#pragma once

#include <QString>

class QFile;

namespace fenx {

// Opens the regular file at path for reading into file, never waiting: the path is checked before it is
// opened, and the opened file again (it may have been replaced in between), so a FIFO or a device is
// refused unread. False when path is not a regular file or cannot be opened.
bool openRegularFile(const QString& path, QFile& file);

} // namespace fenx
