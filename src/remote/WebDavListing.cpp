/*
 * Reads the XML of a folder listing in one forward pass. parseWebDavListing() collects the raw
 * texts of one response element in a Response and judges them only when that element closes, since
 * its children may come in varying order. An unsafe name drops the entry, whereas an unreadable
 * size or date only leaves that field empty. WebDavClient applies the same name check to the names
 * it puts into URLs.
 */
#include "remote/WebDavListing.h"

#include <QLocale>
#include <QUrl>
#include <QXmlStreamReader>

namespace fenx {

namespace {

constexpr QLatin1StringView kDav("DAV:");

// RFC 1123 dates as getlastmodified carries them ("Sun, 06 Nov 1994 08:49:37 GMT").
std::optional<QDateTime> parseHttpDate(const QString& text)
{
    QDateTime date =
        QLocale::c().toDateTime(text.trimmed(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!date.isValid())
        return std::nullopt;
    // The zone was matched as plain text, so the date was read as local time. This relabels it
    // without shifting the clock: 08:49:37 stays 08:49:37, now in UTC.
    date.setTimeSpec(Qt::UTC);
    return date;
}

std::optional<qint64> parseSize(const QString& text)
{
    bool ok = false;
    const qint64 size = text.trimmed().toLongLong(&ok);
    if (!ok || size < 0 || size > kMaxWebDavFileSize)
        return std::nullopt;
    return size;
}

// The last segment of an href, decoded; a trailing slash marks a folder.
QString lastSegment(QString href, bool* folder)
{
    // "/dav/a%20b.zip" gives "a b.zip", "/dav/old/" gives "old" with folder set, and "/" gives an
    // empty name, which isSafeWebDavName() refuses.
    href = href.trimmed();
    *folder = href.endsWith(QLatin1Char('/'));
    while (href.endsWith(QLatin1Char('/')))
        href.chop(1);
    // Decoded after splitting, so an encoded slash stays inside the name and rules it out.
    const QString raw = href.mid(href.lastIndexOf(QLatin1Char('/')) + 1);
    return QUrl::fromPercentEncoding(raw.toUtf8());
}

struct Response {
    QString href;
    bool collection = false;
    QString length;
    QString modified;
};

} // namespace

bool isSafeWebDavName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxWebDavNameLength || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Format characters include the right-to-left override, which can make a name display in
        // another order than it is stored.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

std::optional<QList<WebDavEntry>> parseWebDavListing(const QByteArray& body)
{
    QXmlStreamReader xml(body);
    if (!xml.readNextStartElement() || xml.namespaceUri() != kDav ||
        xml.name() != QLatin1String("multistatus"))
        return std::nullopt;
    QList<WebDavEntry> entries;
    Response current;
    bool inResponse = false;
    int seen = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.namespaceUri() == kDav) {
            const auto name = xml.name();
            if (name == QLatin1String("response")) {
                // Cleared so that a size or date missing here is not inherited from the previous
                // response.
                current = {};
                inResponse = true;
            } else if (!inResponse) {
                continue;
            } else if (name == QLatin1String("href")) {
                current.href = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("collection")) {
                current.collection = true;
            } else if (name == QLatin1String("getcontentlength")) {
                current.length = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == QLatin1String("getlastmodified")) {
                current.modified = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == kDav &&
                   xml.name() == QLatin1String("response")) {
            inResponse = false;
            // Folders and refused names count too. The 2001st response ends the loop, and the
            // entries gathered so far are kept.
            if (++seen > kMaxWebDavEntries)
                break;
            bool folder = false;
            const QString name = lastSegment(current.href, &folder);
            if (folder || current.collection || !isSafeWebDavName(name))
                continue;
            entries.append({name, parseSize(current.length), parseHttpDate(current.modified)});
        }
    }
    // Within the entry bound, a broken or cut-off document is refused whole instead of returning
    // the entries read so far.
    if (xml.hasError() && seen <= kMaxWebDavEntries)
        return std::nullopt;
    return entries;
}

} // namespace fenx
