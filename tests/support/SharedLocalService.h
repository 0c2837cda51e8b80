#pragma once

#include "support/LocalServiceProcess.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace fenx::test {

// A suite whose tests share one local service, started before its first test and ended after its last.
class SharedLocalService : public ::testing::Test {
protected:
    static inline QTemporaryDir* dataDir = nullptr;
    static inline LocalServiceProcess* service = nullptr;

    // Starts the suite's service; prepare may first write files into its data folder.
    static void startService(const std::function<void(const QDir&)>& prepare = {})
    {
        dataDir = new QTemporaryDir;
        if (prepare)
            prepare(QDir(dataDir->path()));
        service = new LocalServiceProcess(dataDir->path());
        QString problem;
        ASSERT_TRUE(service->start(&problem)) << problem.toStdString();
    }

    static void SetUpTestSuite() { startService(); }
    static void TearDownTestSuite()
    {
        delete service;
        service = nullptr;
        delete dataDir;
        dataDir = nullptr;
    }
};

} // namespace fenx::test
