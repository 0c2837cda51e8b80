#pragma once

#include "platform/HostServices.h"
#include "support/FakeWindowManager.h"

#include <QDir>

namespace fenx::test {

// Host services over a temporary folder, for start-up tests.
struct FakePaths final : StandardPaths {
    explicit FakePaths(QString root)
        : root(std::move(root))
    {}
    QString applicationSupportDir() const override { return root; }
    QString documentsDir() const override { return root; }
    QString temporaryDir() const override { return root; }
    QString root;
};

struct FakePackageInfo final : PackageInfoSource {
    PackageInfo packageInfo() const override
    {
        return PackageInfo{QStringLiteral("fenx"), QStringLiteral("1.9.6"), QStringLiteral("1")};
    }
};

} // namespace fenx::test
