#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

class QFile;
class QTemporaryFile;

namespace fenx {

// Makes sure the file at path exists and only its owner may read or write it, before anything writes
// into it: a missing file (and its folder) is created with owner-only permissions in the same step, so
// there is no moment in which others could open it; an existing file readable by others is narrowed.
// False, with the reason in problem, when that cannot be done.
bool ensurePrivateFile(const QString& path, QString* problem = nullptr);

// Flushes the open file and waits until its content is on the disk.
bool syncToDisk(QFile& file);

// Writes content to a new file at path that only its owner may read, from its first moment: written
// beside it under a temporary name, synced to disk, then moved to path, so the name never shows part
// of it, not even after a crash. Never replaces a file already at path. False, with the reason in
// problem, when the file cannot be written or path is taken.
bool writeNewPrivateFile(const QString& path, QByteArrayView content, QString* problem = nullptr);

// The same file written in pieces: the content goes under a temporary name beside path, created for its
// owner only, and takes its name at commit(), once synced. Gone without commit(), nothing is left.
class NewPrivateFile {
public:
    explicit NewPrivateFile(QString path);
    ~NewPrivateFile();

    // Creates the folder and the temporary file. False, with the reason in problem, when it cannot.
    bool open(QString* problem = nullptr);
    // False, with the reason in problem, when the piece cannot be written.
    bool write(QByteArrayView piece, QString* problem = nullptr);
    // Syncs the file and moves it to path; never replaces a file already there.
    bool commit(QString* problem = nullptr);

private:
    bool writeFailed(QString* problem) const;

    QString m_path;
    std::unique_ptr<QTemporaryFile> m_file;
};

} // namespace fenx
