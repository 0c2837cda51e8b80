#pragma once

#include <QString>

namespace fenx {

// Writes the text as UTF-8 through a QSaveFile: the file holds all of it, synced to disk, or stays as it
// was. Whether it was written; a failure is logged with the path.
bool saveTextFile(const QString& path, const QString& text);

} // namespace fenx
