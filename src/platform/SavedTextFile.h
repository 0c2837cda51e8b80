#pragma once

#include <QString>

class QSaveFile;

namespace fenx {

// Writes the text as UTF-8 through a QSaveFile: the file holds all of it, synced to disk, or stays as it
// was. Whether it was written; a failure is logged with the path.
bool saveTextFile(const QString& path, const QString& text);

// Puts what was written to file in its place, as QSaveFile::commit(), but only when all of it reached
// the disk. commit() alone misses a failure of the write it makes of the buffered rest (a disk that ran
// full): the cut file would then take the place of the old one. Otherwise nothing changes at the path.
bool commitWhole(QSaveFile& file);

} // namespace fenx
