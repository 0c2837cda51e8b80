/*
 * Picks the user's message for a database error, singling out a full disk.
 */
#include "conversation/StorageFailureText.h"

#include "storage/DbError.h"

namespace fenx {

QString storageFailureText(const DbError& error)
{
    return error.diskFull() ? kDiskFullText : kStorageErrorText;
}

} // namespace fenx
