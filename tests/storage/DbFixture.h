#pragma once

#include "storage/Database.h"
#include "storage/LocalDb.h"
#include "support/ContextGuard.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fenx::test {

// A fresh chat database file in a temporary folder, opened through LocalDb, closed afterwards.
class DbFixture : public ::testing::Test {
protected:
    ContextGuard context;
    QTemporaryDir dir;

    QString dbPath() const { return dir.filePath(QStringLiteral("fenx.db")); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LocalDb::instance().openDb(dbPath());
    }
    void TearDown() override { LocalDb::instance().closeDb(); }

    SessionDao& sessions() { return LocalDb::instance().sessionDao(); }
    MessageDao& messages() { return LocalDb::instance().messageDao(); }
    Database& db() { return LocalDb::instance().database(); }
};

} // namespace fenx::test
