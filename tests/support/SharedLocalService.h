#pragma once

#include "support/LocalServiceProcess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fenx::test {

// A suite whose tests share one local service, started before its first test and ended after its last.
class SharedLocalService : public ::testing::Test {
protected:
    static inline QTemporaryDir* dataDir = nullptr;
    static inline LocalServiceProcess* service = nullptr;

    static void SetUpTestSuite()
    {
        dataDir = new QTemporaryDir;
        service = new LocalServiceProcess(dataDir->path());
        QString problem;
        ASSERT_TRUE(service->start(&problem)) << problem.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete service;
        service = nullptr;
        delete dataDir;
        dataDir = nullptr;
    }
};

} // namespace fenx::test
