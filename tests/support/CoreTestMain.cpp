#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of the logic run inside a Qt event loop so that network replies and timers can be awaited.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fenx-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
