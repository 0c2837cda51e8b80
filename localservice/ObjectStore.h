#pragma once

#include "BackendStore.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace localservice {

// The objects of the local object store: the bytes of each in <data>/objects/<bucket>/<key>, its
// content type and checksum in the backend's database.
class ObjectStore {
public:
    struct Object {
        QByteArray bytes;
        QByteArray contentType; // the stored one, or one that fits the key's extension
        QByteArray etag;        // quoted upper-case hexadecimal MD5 of the bytes
    };

    ObjectStore(QString dataDir, BackendStore& store);

    // Whether a raw UTF-8 object name can be stored and served: 1 to 1023 bytes of valid UTF-8, not
    // starting with "/" or "\", with no empty, "." or ".." step between its separators and no NUL, so
    // that every name stays a file inside its bucket's folder.
    static bool isValidKey(const QByteArray& key);
    // 3 to 63 of lower-case letters, digits and hyphens.
    static bool isValidBucketName(const QByteArray& bucket);
    static QByteArray etagOf(const QByteArray& bytes);

    bool exists(const QByteArray& bucket, const QByteArray& key) const;
    // Replaces the object as a whole; false with the reason in *problem when it cannot be written.
    bool put(const QByteArray& bucket, const QByteArray& key, const QByteArray& bytes,
             const QByteArray& contentType, const QByteArray& acl, const QByteArray& storageClass,
             QString* problem);
    std::optional<Object> get(const QByteArray& bucket, const QByteArray& key);

private:
    // The file of a valid key; empty for any other.
    QString pathOf(const QByteArray& bucket, const QByteArray& key) const;

    QString m_root;
    BackendStore& m_store;
};

} // namespace localservice
