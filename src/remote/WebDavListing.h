#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace fenx {

// One file of a WebDAV folder as its PROPFIND answer names it.
struct WebDavEntry {
    QString name;
    std::optional<qint64> size;        // none when the server gave none, or one no file can have
    std::optional<QDateTime> modified; // none when missing or unreadable
};

// The bounds of a folder listing: the server is a peer, so what it says is read only this far.
inline constexpr qint64 kMaxWebDavListingBytes = 2 * 1024 * 1024;
inline constexpr int kMaxWebDavEntries = 2000;
inline constexpr int kMaxWebDavNameLength = 255;
// Sizes above this are shown as unknown rather than believed.
inline constexpr qint64 kMaxWebDavFileSize = qint64(1) << 40;

// The files (not folders) of a PROPFIND Depth 1 multistatus body, in the server's order. Names that
// could leave the folder or fool the eye (path separators, ".", "..", control characters, empty or
// longer than kMaxWebDavNameLength) are passed over, as is everything past kMaxWebDavEntries. None
// when the body is not a multistatus document.
std::optional<QList<WebDavEntry>> parseWebDavListing(const QByteArray& body);

// Whether name may be used as a file name inside the folder.
bool isSafeWebDavName(const QString& name);

} // namespace fenx
