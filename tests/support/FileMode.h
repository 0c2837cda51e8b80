#pragma once

#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace fenx::test {

// The permission bits of a file as the system reports them; -1 when it cannot be read.
inline int fileMode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777)
                                                                   : -1;
}

// Files created meanwhile get the permissions most desktops give (the usual umask 022), so owner-only
// permissions are seen to come from the code and not from the test's environment.
class TypicalUmask {
public:
    TypicalUmask()
        : m_previous(::umask(022))
    {}
    ~TypicalUmask() { ::umask(m_previous); }
    TypicalUmask(const TypicalUmask&) = delete;
    TypicalUmask& operator=(const TypicalUmask&) = delete;

private:
    mode_t m_previous;
};

} // namespace fenx::test
