/*
 * Keeps each object as a file below the root folder and its properties as a row in the database.
 * Reads, writes and existence checks all get their file name from pathOf(), which gives an empty
 * path for names that break the rules. put() writes the file first and the row after it; get()
 * takes the bytes and the ETag from the file and needs the row only for the content type.
 */
#include "ObjectStore.h"

#include "BackendWire.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace localservice {

namespace {

// Counted in bytes of UTF-8, not characters: 341 characters of three bytes each just fit.
constexpr qsizetype kMaxKeyBytes = 1023;

bool isValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error, instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is not used, but decode() does its work only when its result is converted to
    // a string; without this line hasError() would have nothing to report.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QByteArray contentTypeFor(const QString& fileName)
{
    // MatchExtension goes by the name alone and does not read the file's content.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QByteArray("application/octet-stream") : type.name().toLatin1();
}

} // namespace

// The store is held by reference, so it must outlive this object.
ObjectStore::ObjectStore(QString dataDir, BackendStore& store)
    : m_root(QDir(dataDir).filePath(QStringLiteral("objects")))
    , m_store(store)
{}

bool ObjectStore::isValidKey(const QByteArray& key)
{
    if (key.isEmpty() || key.size() > kMaxKeyBytes || key.startsWith('/') || key.startsWith('\\') ||
        key.contains('\0') || !isValidUtf8(key))
        return false;
    // Backslashes count as separators too, for file systems that take them as such.
    QByteArray steps = key;
    steps.replace('\\', '/');
    for (const QByteArray& step : steps.split('/')) {
        // The empty step also rules out doubled and trailing separators: "a//b" and "a/" both
        // fail.
        if (step.isEmpty() || step == "." || step == "..")
            return false;
    }
    return true;
}

bool ObjectStore::isValidBucketName(const QByteArray& bucket)
{
    return bucket.size() >= 3 && bucket.size() <= 63 && std::all_of(bucket.begin(), bucket.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
           });
}

QByteArray ObjectStore::etagOf(const QByteArray& bytes)
{
    return '"' + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper() + '"';
}

QString ObjectStore::pathOf(const QByteArray& bucket, const QByteArray& key) const
{
    if (!isValidKey(key) || !isValidBucketName(bucket))
        return {};
    const QString folder = QDir::cleanPath(m_root + QLatin1Char('/') + QString::fromUtf8(bucket));
    // The folder is compared with its slash added, so that a neighbour such as "fenx-local2" does
    // not pass as being inside "fenx-local".
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + QString::fromUtf8(key));
    // The checks above already keep every name inside; this holds whatever they might miss.
    return path.startsWith(folder + QLatin1Char('/')) ? path : QString();
}

bool ObjectStore::exists(const QByteArray& bucket, const QByteArray& key) const
{
    const QString path = pathOf(bucket, key);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool ObjectStore::put(const QByteArray& bucket, const QByteArray& key, const QByteArray& bytes,
                      const QByteArray& contentType, const QByteArray& acl, const QByteArray& storageClass,
                      QString* problem)
{
    const QString path = pathOf(bucket, key);
    if (path.isEmpty()) {
        *problem = QStringLiteral("The object name cannot be stored.");
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a write that fails
    // halfway leaves the earlier object intact.
    QSaveFile file(path);
    // The order matters: the folder must exist before the file can be opened, and commit() is
    // reached only after all bytes were accepted.
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        // Also when an object's name is a folder of other objects here, or the reverse.
        *problem = QStringLiteral("The object cannot be written: %1").arg(file.errorString());
        return false;
    }
    // Bucket and key identify the row that get() looks up later, so both must be written in the
    // same form there.
    m_store.query("INSERT OR REPLACE INTO oss_objects (bucket, object_key, content_type, etag, size, acl, "
                  "storage_class, updated_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {QString::fromUtf8(bucket), QString::fromUtf8(key), QString::fromLatin1(contentType),
                   QString::fromLatin1(etagOf(bytes)), static_cast<qint64>(bytes.size()),
                   QString::fromLatin1(acl), QString::fromLatin1(storageClass), backend::nowMs()});
    return true;
}

std::optional<ObjectStore::Object> ObjectStore::get(const QByteArray& bucket, const QByteArray& key)
{
    const QString path = pathOf(bucket, key);
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Object object;
    object.bytes = file.readAll();
    // Computed from the bytes just read, so it fits them even if the file was changed without its
    // row.
    object.etag = etagOf(object.bytes);
    const auto rows =
        m_store.query("SELECT content_type FROM oss_objects WHERE bucket = ? AND object_key = ?",
                      {QString::fromUtf8(bucket), QString::fromUtf8(key)});
    // A file with no row is still served, with a type chosen by its extension.
    object.contentType = rows.empty() ? QByteArray() : rows.front()[0].toString().toLatin1();
    if (object.contentType.isEmpty())
        object.contentType = contentTypeFor(path);
    return object;
}

} // namespace localservice
