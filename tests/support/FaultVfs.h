#pragma once

// An SQLite file system for tests that fails storage on purpose: it wraps the default one, counts the
// reads, writes, syncs and truncations of the database files opened through it (a main database, the
// attached search index included, its rollback journal and its write-ahead log) and fails a chosen call.

#include <QByteArray>
#include <array>
#include <atomic>

struct sqlite3_vfs;

namespace fenx::test {

class FaultVfs {
public:
    enum class Call { read, write, sync, truncate };
    static constexpr std::array kCalls{Call::read, Call::write, Call::sync, Call::truncate};
    static constexpr const char* kName = "fenx-fault";

    // Registers the file system under kName and makes it the default while this lives, so every
    // connection the code under test opens, on any thread, goes through it. One at a time; the
    // connections opened through it must be closed before it goes.
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    // Counts from zero again and fails nothing.
    void reset();
    // The calls of a kind since the last reset.
    int count(Call call) const;
    // Fails the nth call (1-based, counted from the last reset) of a kind with code (an extended
    // SQLite result code such as SQLITE_IOERR_WRITE, or SQLITE_FULL); the calls after it succeed.
    void failAt(Call call, int nth, int code);
    // Whether the chosen call was reached, and so failed.
    bool fired() const { return m_fired.load(); }
    // Only files whose path contains part are counted and failed ("" for all). Set it while no fault
    // is armed: the calls of another thread read it.
    void onlyFilesContaining(const QByteArray& part) { m_part = part; }

    // The code of a failed call of a kind that is not a full disk.
    static int ioErrorOf(Call call);

    // An open file (the default file system's own behind it).
    struct File;

private:
    int intercept(Call call);
    bool watches(const char* path) const;

    sqlite3_vfs* m_base;
    sqlite3_vfs* m_vfs;
    std::array<std::atomic<int>, 4> m_counts{};
    std::atomic<int> m_failCall = -1;
    std::atomic<int> m_failAt = 0;
    std::atomic<int> m_failCode = 0;
    std::atomic<bool> m_fired = false;
    QByteArray m_part;
};

} // namespace fenx::test
