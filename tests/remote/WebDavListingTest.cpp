/*
 * Feeds parseWebDavListing hand-built multistatus bodies, without a network, and checks which
 * entries survive and what name, size and time they carry. Three helpers nest: file builds the
 * properties of one file, response wraps them, and multistatus puts the folder's own entry in
 * front. A missing result means the body was refused as a whole, while an unwanted entry is just
 * left out of a list that is still returned.
 */
#include "remote/WebDavListing.h"

#include <gtest/gtest.h>

namespace fenx {
namespace {

QByteArray response(const QByteArray& href, const QByteArray& props)
{
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop>" + props +
           "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

// The folder's own entry is marked as a collection, so it must not show up in the names or sizes
// the tests expect.
QByteArray multistatus(const QByteArray& responses)
{
    return "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\">" +
           response("/dav/", "<d:resourcetype><d:collection/></d:resourcetype>") + responses +
           "</d:multistatus>";
}

QByteArray file(const QByteArray& href, const QByteArray& length = "10")
{
    return response(href, "<d:resourcetype/><d:getcontentlength>" + length +
                              "</d:getcontentlength><d:getlastmodified>Sun, 06 Nov 1994 08:49:37 GMT"
                              "</d:getlastmodified>");
}

TEST(WebDavListing, KeepsFilesWithSafeNamesOnly)
{
    struct Case {
        const char* what;
        QByteArray href;
        QStringList names;
    };
    // Names are judged after decoding: "a%2F..%2Fb" becomes "a/../b" and is dropped, and %E2%80%AE
    // is U+202E, which reverses the display order of the text after it.
    const QList<Case> cases{
        {"a plain file", "/dav/a.fdbk", {"a.fdbk"}},
        {"an encoded Chinese name",
         "/dav/%E8%8A%AC%E9%93%8E%E5%A4%87%E4%BB%BD1.fdbk",
         {QStringLiteral("芬铎备份1.fdbk")}},
        {"an absolute URL", "https://h.example/dav/b.fdbk", {"b.fdbk"}},
        {"a sub-folder", "/dav/sub/", {}},
        {"an encoded slash", "/dav/a%2F..%2Fb", {}},
        {"an encoded backslash", "/dav/a%5Cb", {}},
        {"dot dot", "/dav/sub/..", {}},
        {"a control character", "/dav/a%0Ab", {}},
        {"a direction override", "/dav/a%E2%80%AEb", {}},
        {"an overlong name", "/dav/" + QByteArray(300, 'x'), {}},
    };
    for (const Case& c : cases) {
        const auto entries = parseWebDavListing(multistatus(file(c.href)));
        // A dropped entry still gives a list, so this holds for the rejected names as well.
        ASSERT_TRUE(entries) << c.what;
        QStringList names;
        for (const WebDavEntry& entry : *entries)
            names << entry.name;
        EXPECT_EQ(names, c.names) << c.what;
    }
}

TEST(WebDavListing, SizesNoFileCanHaveAreUnknown)
{
    struct Case {
        QByteArray length;
        std::optional<qint64> size;
    };
    // 1099511627777 is 2^40 + 1, one byte over 1 TiB, and the 23-digit number does not fit in a
    // qint64. Both count as unknown, as do negative, non-numeric and empty lengths, whereas 0 is a
    // real size.
    const QList<Case> cases{
        {"1234", 1234},
        {"0", 0},
        {"-5", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"1099511627777", std::nullopt},
        {"ten", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto entries = parseWebDavListing(multistatus(file("/dav/a.fdbk", c.length)));
        // An unknown size does not cost the file its place in the list.
        ASSERT_TRUE(entries && entries->size() == 1) << c.length.constData();
        EXPECT_EQ(entries->first().size, c.size) << c.length.constData();
    }
}

TEST(WebDavListing, ReadsTheModificationTimeInUtc)
{
    const auto entries = parseWebDavListing(multistatus(file("/dav/a.fdbk")));
    ASSERT_TRUE(entries && entries->size() == 1);
    ASSERT_TRUE(entries->first().modified);
    // 784111777 seconds after the epoch is 08:49:37 GMT on 6 November 1994; reading the header as
    // local time would be off by the machine's offset from UTC.
    EXPECT_EQ(entries->first().modified->toMSecsSinceEpoch(), 784111777000LL);
}

TEST(WebDavListing, StopsAtTheEntryBound)
{
    QByteArray many;
    // Fifty files over the bound, plus the folder itself, so the parser has to cut the list short
    // instead of refusing it.
    for (int i = 0; i < kMaxWebDavEntries + 50; ++i)
        many += file("/dav/f" + QByteArray::number(i));
    const auto entries = parseWebDavListing(multistatus(many));
    ASSERT_TRUE(entries);
    // The folder's own entry counts towards the bound.
    EXPECT_EQ(entries->size(), kMaxWebDavEntries - 1);
}

TEST(WebDavListing, RefusesWhatIsNoMultistatus)
{
    // In turn: another root element, no XML at all, the right element name without the DAV:
    // namespace, and a body that breaks off inside an entry.
    for (const QByteArray& body :
         {QByteArray("<html><body>hello</body></html>"), QByteArray("not xml"), QByteArray("<multistatus/>"),
          QByteArray("<d:multistatus xmlns:d=\"DAV:\"><d:response><<")})
        EXPECT_FALSE(parseWebDavListing(body)) << body.constData();
}

} // namespace
} // namespace fenx
