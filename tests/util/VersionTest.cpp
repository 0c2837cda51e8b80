#include "util/Version.h"

#include <gtest/gtest.h>

using namespace fenx;

TEST(CheckVersion, ComparesThreePartsAsNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        bool lower;
    };
    const Case cases[] = {{"1.8.8", "1.8.8", false},  {"1.8.8", "1.9.0", true},  {"2.0.0", "1.9.9", false},
                          {"1.10.0", "1.9.0", false}, {"1.9.0", "1.10.0", true}, {"1.8.3", "1.8.4", true},
                          {"1.8.4", "1.8.3", false},  {"1.8.8.9", "1.8.9", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(checkVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.lower)
            << c.a << " vs " << c.b;
    }
}

TEST(CheckVersion, MalformedVersionsFail)
{
    for (const char* bad : {"1.8", "", "1.x.0", "0"})
        EXPECT_THROW(checkVersion(QString::fromLatin1(bad), QStringLiteral("1.0.0")), VersionFormatError)
            << bad;
}
