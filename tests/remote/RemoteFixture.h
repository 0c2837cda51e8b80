#pragma once

#include "remote/GlobalRemoteConfig.h"
#include "support/ContextGuard.h"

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

// A fresh run for each test: services with their record in force, fetch mark and text table.
class RemoteFixture : public ::testing::Test {
protected:
    // Installs a record in force whose switches are the given ones.
    void installFunctions(QList<NewFunction> functions)
    {
        GlobalRemoteConfig config = *context.services.remote.current();
        config.newFunctionList = std::move(functions);
        context.services.remote.install(std::move(config));
    }

    ContextGuard context;
    Services& services = context.services;
};

} // namespace fenx::test
