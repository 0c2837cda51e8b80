#include "util/Version.h"

#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace fenx;

TEST(CheckVersion, ComparesThreePartsAsNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        bool lower;
    };
    const Case cases[] = {{"1.8.8", "1.8.8", false},    {"1.8.8", "1.9.0", true},
                          {"2.0.0", "1.9.9", false},    {"1.10.0", "1.9.0", false},
                          {"1.9.0", "1.10.0", true},    {"1.8.3", "1.8.4", true},
                          {"1.8.4", "1.8.3", false},    {"1.8.8.9", "1.8.9", true},
                          {"1.2.3.4.5", "1.2.4", true}, {" 1 . 9 . 0", "1.10.0", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(checkVersion(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.lower)
            << c.a << " vs " << c.b;
    }
}

// The minimum versions of the hostile record: each either reads as three numbers or as none, on either
// side of a comparison, and never throws.
TEST(CheckVersion, MalformedVersionsReadAsNone)
{
    const QJsonArray switches =
        QJsonDocument::fromJson(test::dataFile(QStringLiteral("remote/malformed_versions.json")))
            .object()
            .value(QStringLiteral("NewFunctionList"))
            .toArray();
    ASSERT_FALSE(switches.isEmpty());
    const QStringList readable{QStringLiteral("FiveParts"), QStringLiteral("Readable")};
    for (const QJsonValue& entry : switches) {
        const QString key = entry[QStringLiteral("Key")].toString();
        const QString version = entry[QStringLiteral("MinAppVersionString")].toString();
        const bool expected = readable.contains(key);
        EXPECT_EQ(parseVersion(version).has_value(), expected) << key.toStdString();
        EXPECT_EQ(checkVersion(version, QStringLiteral("1.0.0")).has_value(), expected) << key.toStdString();
        EXPECT_EQ(checkVersion(QStringLiteral("1.0.0"), version).has_value(), expected) << key.toStdString();
    }
    for (const char* bad : {"1.8", "", "1.x.0", "0", "..", "1.2.", "-", "1.2.3e4"})
        EXPECT_FALSE(parseVersion(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(parseVersion(QStringLiteral("1.2.3.4.5")), (VersionNumbers{1, 2, 3}));
}
