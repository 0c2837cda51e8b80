/*
 * Gives each storage test its own open database with short accessors to its DAOs; a derived SetUp
 * must call this one before using them.
 */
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
    Services& services = context.services;
    QTemporaryDir dir;

    QString dbPath() const { return dir.filePath(QStringLiteral("fenx.db")); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        services.database.openDb(dbPath());
    }
    // Runs before the members are destroyed, so the database is closed when dir removes its
    // folder.
    void TearDown() override { services.database.closeDb(); }

    SessionDao& sessions() { return services.database.sessionDao(); }
    MessageDao& messages() { return services.database.messageDao(); }
    Database& db() { return services.database.database(); }
};

} // namespace fenx::test
