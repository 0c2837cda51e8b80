/*
 * Passes file operations on to the default file system's own file, which lies in memory right
 * behind the wrapper. SQLite opens a file through File::open, which installs kFileMethods; reads,
 * writes, syncs and truncations then go through faulting(), which asks intercept() for a code and
 * returns early unless it is SQLITE_OK. The other operations are forwarded unchanged. The counts
 * and the armed fault belong to the FaultVfs and are shared by its files, in atomics because
 * connections may run on several threads.
 */
#include "support/FaultVfs.h"

#include <sqlite3.h>

namespace fenx::test {

// A file of the wrapped file system, followed in memory by the default file system's own file.
struct FaultVfs::File {
    // Has to stay the first member: SQLite sees just a sqlite3_file pointer, and of() casts it
    // back to File.
    sqlite3_file base;
    FaultVfs* owner;
    const char* name; // SQLite keeps it while the file is open; null when not a database file

    static File* of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    // One File past the start is where the real file begins, which holds only while szOsFile
    // reserves room for both.
    static sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<sqlite3_file*>(of(file) + 1); }
    int intercept(Call call) { return name && owner->watches(name) ? owner->intercept(call) : SQLITE_OK; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags);
};

namespace {

using File = FaultVfs::File;
using Call = FaultVfs::Call;

FaultVfs* ownerOf(sqlite3_vfs* vfs)
{
    return static_cast<FaultVfs*>(vfs->pAppData);
}

// The calls counted and failed.
template <Call call, auto method, typename... Args>
int faulting(sqlite3_file* file, Args... args)
{
    // A failed call never reaches the real file, so a failed write leaves its bytes unwritten.
    if (const int rc = File::of(file)->intercept(call); rc != SQLITE_OK)
        return rc;
    sqlite3_file* real = File::realOf(file);
    return (real->pMethods->*method)(real, args...);
}

// The calls passed on as they are.
template <auto method, typename... Args>
auto passed(sqlite3_file* file, Args... args)
{
    sqlite3_file* real = File::realOf(file);
    return (real->pMethods->*method)(real, args...);
}

int closeFile(sqlite3_file* file)
{
    sqlite3_file* real = File::realOf(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

using M = sqlite3_io_methods;

// The slots must keep the order of sqlite3_io_methods. Version 3 includes the shared-memory calls
// that write-ahead logging uses and the fetch calls of memory mapping; pages obtained by xFetch
// are not counted as reads.
const sqlite3_io_methods kFileMethods{
    3,
    closeFile,
    faulting<Call::read, &M::xRead, void*, int, sqlite3_int64>,
    faulting<Call::write, &M::xWrite, const void*, int, sqlite3_int64>,
    faulting<Call::truncate, &M::xTruncate, sqlite3_int64>,
    faulting<Call::sync, &M::xSync, int>,
    passed<&M::xFileSize, sqlite3_int64*>,
    passed<&M::xLock, int>,
    passed<&M::xUnlock, int>,
    passed<&M::xCheckReservedLock, int*>,
    passed<&M::xFileControl, int, void*>,
    passed<&M::xSectorSize>,
    passed<&M::xDeviceCharacteristics>,
    passed<&M::xShmMap, int, int, int, void volatile**>,
    passed<&M::xShmLock, int, int, int>,
    passed<&M::xShmBarrier>,
    passed<&M::xShmUnmap, int>,
    passed<&M::xFetch, sqlite3_int64, int, void**>,
    passed<&M::xUnfetch, sqlite3_int64, void*>,
};

} // namespace

int FaultVfs::File::open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                         int* outFlags)
{
    FaultVfs* owner = ownerOf(vfs);
    File* wrapper = of(file);
    sqlite3_file* real = realOf(file);
    const int rc = owner->m_base->xOpen(owner->m_base, name, real, flags, outFlags);
    // SQLite closes a file only when its methods are set, even after a failed open.
    wrapper->base.pMethods = real->pMethods ? &kFileMethods : nullptr;
    wrapper->owner = owner;
    constexpr int kWatched = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL;
    // Other kinds, such as temporary files and their journals, get null here and so are neither
    // counted nor failed.
    wrapper->name = (flags & kWatched) != 0 ? name : nullptr;
    return rc;
}

FaultVfs::FaultVfs()
    : m_base(sqlite3_vfs_find(nullptr))
    , m_vfs(new sqlite3_vfs(*m_base))
{
    // Version 2: the system-call overrides of the default file system stay out of reach.
    m_vfs->iVersion = 2;
    // SQLite allocates this many bytes for each file it opens: the wrapper, then the default file
    // system's part.
    m_vfs->szOsFile = static_cast<int>(sizeof(File)) + m_base->szOsFile;
    m_vfs->pNext = nullptr;
    m_vfs->zName = kName;
    // The callbacks capture nothing, so this pointer is how they find their FaultVfs. Slots not
    // replaced here keep the functions copied from the default file system.
    m_vfs->pAppData = this;
    m_vfs->xOpen = &File::open;
    m_vfs->xDelete = [](sqlite3_vfs* vfs, const char* name, int syncDir) {
        sqlite3_vfs* base = ownerOf(vfs)->m_base;
        return base->xDelete(base, name, syncDir);
    };
    m_vfs->xAccess = [](sqlite3_vfs* vfs, const char* name, int flags, int* out) {
        sqlite3_vfs* base = ownerOf(vfs)->m_base;
        return base->xAccess(base, name, flags, out);
    };
    m_vfs->xFullPathname = [](sqlite3_vfs* vfs, const char* name, int size, char* out) {
        sqlite3_vfs* base = ownerOf(vfs)->m_base;
        return base->xFullPathname(base, name, size, out);
    };
    sqlite3_vfs_register(m_vfs, 1);
}

FaultVfs::~FaultVfs()
{
    // The default is restored first, so new connections have it again, and the copy is freed only
    // once SQLite no longer lists it.
    sqlite3_vfs_register(m_base, 1);
    sqlite3_vfs_unregister(m_vfs);
    delete m_vfs;
}

void FaultVfs::reset()
{
    // Disarmed before the counts go back to zero, so a call on another thread cannot hit the old
    // fault during the reset.
    m_failCall = -1;
    m_fired = false;
    for (auto& count : m_counts)
        count = 0;
}

int FaultVfs::count(Call call) const
{
    return m_counts[static_cast<int>(call)].load();
}

void FaultVfs::failAt(Call call, int nth, int code)
{
    m_failAt = nth;
    m_failCode = code;
    m_fired = false;
    // Stored last because it arms the fault: a thread that sees the kind also sees its number and
    // code. The counts are kept, so after five writes a fault set for write 3 has already been
    // passed and does not fire.
    m_failCall = static_cast<int>(call);
}

int FaultVfs::ioErrorOf(Call call)
{
    switch (call) {
    case Call::read:
        return SQLITE_IOERR_READ;
    case Call::write:
        return SQLITE_IOERR_WRITE;
    case Call::sync:
        return SQLITE_IOERR_FSYNC;
    case Call::truncate:
        return SQLITE_IOERR_TRUNCATE;
    }
    return SQLITE_IOERR;
}

int FaultVfs::intercept(Call call)
{
    const int index = static_cast<int>(call);
    // The atomic increment gives each call its own number, so just one thread can match. With
    // write 2 armed, write 1 succeeds, write 2 gets the code and write 3 succeeds again.
    const int nth = ++m_counts[index];
    if (m_failCall.load() != index || nth != m_failAt.load())
        return SQLITE_OK;
    m_fired = true;
    return m_failCode.load();
}

bool FaultVfs::watches(const char* path) const
{
    // A database's name also matches its journal and log, as "chat.db" is contained in
    // "chat.db-wal".
    return QByteArray(path).contains(m_part);
}

} // namespace fenx::test
