/*
 * Runs a table of addresses through UrlOpener::openUrl and checks both its answer and what reached
 * the fake behind it.
 */
#include "platform/HostServices.h"

#include "support/FakeHost.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(UrlOpener, OnlyWebAddressesReachTheBrowser)
{
    struct Case {
        const char* url;
        bool opened;
    };
    // The accepted rows show that the scheme is matched without regard to case; among the refused
    // ones is an http address whose host is empty.
    const Case cases[] = {
        {"https://share.example/a/index.html", true},
        {"http://127.0.0.1:8080/share/x.html", true},
        {"HTTPS://Example.com/path?q=1#top", true},
        {"file:///etc/passwd", false},
        {"file://host/share/run.exe", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(document.cookie)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"fenx://open?session=1", false},
        {"ms-settings:network", false},
        {"smb://server/share", false},
        {"mailto:someone@example.com", false},
        {"http:///no-host", false},
        {"//example.com/relative", false},
        {"/usr/bin/xterm", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // A new fake for each row keeps the expected count at 0 or 1.
        test::FakeUrlOpener opener;
        UrlOpener& service = opener;
        EXPECT_EQ(service.openUrl(QString::fromLatin1(c.url)), c.opened) << c.url;
        EXPECT_EQ(opener.opened.size(), c.opened ? 1 : 0) << c.url;
    }
}
