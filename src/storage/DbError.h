#pragma once

#include <stdexcept>
#include <string>

namespace fenx {

// A failure of the chat database: opening, a statement, or a transaction.
class DbError : public std::runtime_error {
public:
    explicit DbError(const std::string& what, bool damaged = false, bool diskFull = false)
        : std::runtime_error(what)
        , m_damaged(damaged)
        , m_diskFull(diskFull)
    {}

    // Whether SQLite found the file damaged (corrupt, or not a database), rather than the statement or
    // its values failing.
    bool damaged() const { return m_damaged; }
    // Whether the disk (or the file's quota) had no room left for a write.
    bool diskFull() const { return m_diskFull; }

private:
    bool m_damaged;
    bool m_diskFull;
};

} // namespace fenx
