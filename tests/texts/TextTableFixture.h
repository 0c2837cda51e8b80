#pragma once

#include "support/ContextGuard.h"
#include "texts/SystemMessageTable.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace fenx::test {

// The services and text table of a fresh run, on macOS at version 1.9.6.
class TextTableTest : public ::testing::Test {
protected:
    TextTableTest() { services.platform.os = OperatingSystem::MacOS; }

    void useRandom(std::initializer_list<int> values)
    {
        services.platform.random = std::make_shared<SequenceRandom>(values);
    }

    // The bounds come last here so that they can be left out, while the record takes them before
    // the type. All six are strings, so a swapped pair would still compile.
    static SystemMessage entry(const QString& question, const QString& answer, const QString& type,
                               const QString& platform = QStringLiteral("all"),
                               const QString& minVersion = QStringLiteral("0"),
                               const QString& maxVersion = QStringLiteral("0"))
    {
        return {question, answer, minVersion, maxVersion, type, platform};
    }

    // Has to be declared before services, which is bound to it during construction.
    ContextGuard context;
    Services& services = context.services;
};

} // namespace fenx::test
