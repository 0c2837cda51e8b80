#include "util/SecretSafeUrl.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(SecretSafeUrl, OnlyHttpsOrThisMachineMayCarrySecrets)
{
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://proxy.example/v1/chat/completions", true},
        {"HTTPS://Proxy.Example", true},
        {"https://203.0.113.5:8443/v1", true},
        {"http://127.0.0.1:8080/v1", true},
        {"http://127.8.9.10/", true},
        {"http://localhost:3000", true},
        {"http://LOCALHOST", true},
        {"http://[::1]:9000/v1", true},
        {"http://proxy.example/v1/chat/completions", false},
        {"http://203.0.113.5/v1", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://[::2]/", false},
        {"ftp://127.0.0.1/", false},
        {"ws://proxy.example/", false},
        {"file:///etc/passwd", false},
        {"//proxy.example/v1", false},
        {"/v1/chat/completions", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(maySendSecrets(url), c.allowed) << c.url;
        if (!c.allowed && !url.host().isEmpty()) {
            EXPECT_TRUE(insecureUrlError(url).contains(url.host())) << c.url;
        }
    }
}

TEST(SecretSafeUrl, TheErrorNamesTheHostButNoCredential)
{
    const QString text =
        insecureUrlError(QUrl(QStringLiteral("http://user:sk-secret@proxy.example/v1?key=sk-2")));
    EXPECT_TRUE(text.contains(QStringLiteral("proxy.example")));
    EXPECT_FALSE(text.contains(QStringLiteral("sk-")));
    EXPECT_FALSE(text.contains(QStringLiteral("user")));
}
