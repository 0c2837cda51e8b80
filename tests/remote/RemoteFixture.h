#pragma once

#include "remote/GlobalRemoteConfig.h"
#include "remote/RequestChange.h"
#include "support/ContextGuard.h"
#include "texts/SystemMessageTable.h"

#include <gtest/gtest.h>
#include <ostream>

namespace fenx {

// Failure messages show records as their remote JSON.
inline void PrintTo(const GlobalRemoteConfig& config, std::ostream* out)
{
    *out << config.toJson().dump(1);
}

} // namespace fenx

namespace fenx::test {

// A fresh process for each test: context, record in force, fetch mark and text table.
class RemoteFixture : public ::testing::Test {
protected:
    RemoteFixture() { resetRemote(); }
    ~RemoteFixture() override { resetRemote(); }

    static void resetRemote()
    {
        GlobalRemoteConfig::resetToDefaults();
        RequestChange::forgetFetch();
        resetSystemMessages();
    }

    // Installs a record in force whose switches are the given ones.
    static void installFunctions(QList<NewFunction> functions)
    {
        GlobalRemoteConfig config = *GlobalRemoteConfig::current();
        config.newFunctionList = std::move(functions);
        GlobalRemoteConfig::install(std::move(config));
    }

    ContextGuard context;
};

} // namespace fenx::test
