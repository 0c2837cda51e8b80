/*
 * Runs PortalColorScheme against a separate portal process on a private D-Bus daemon, so the
 * desktop's own settings play no part. The fixture starts the bus and learns its address; a test
 * then starts the portal if it needs one, and steers it by writing scheme numbers to its standard
 * input. Signals arrive through the event loop, so the tests wait with qWaitFor instead of
 * checking at once.
 */
#include "PortalColorScheme.h"

#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace fenx::runner {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

// A bus of the test's own with the stand-in portal on it, starting with the colour scheme given.
class PortalColorSchemeTest : public ::testing::Test {
protected:
    QProcess bus;
    QProcess portal;
    QString address;

    void SetUp() override
    {
        // Without forking, the daemon stays this process's child and can be terminated later. It
        // prints its address on standard output, which is what the wait below looks for.
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForReadyRead(10000)) << "dbus-daemon did not start";
        address = QString::fromLatin1(bus.readLine().trimmed());
    }
    void TearDown() override
    {
        // The connection name is shared by the tests, and connectToBus returns an existing
        // connection of that name, so it must be dropped before the next test's bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-test"));
        for (QProcess* process : {&portal, &bus}) {
            process->terminate();
            // The result is ignored because the portal may not have been started.
            static_cast<void>(process->waitForFinished(10000));
        }
    }

    QDBusConnection startPortal(const QString& scheme)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The portal connects to the session bus, which it finds through this variable.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        portal.setProcessEnvironment(environment);
        portal.start(QStringLiteral(FENX_FAKE_PORTAL), {scheme});
        QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("portal-test"));
        // The portal registers its object before its service name, so once the name is seen, Read
        // can be answered.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return connection.interface()->isServiceRegistered(kPortal).value(); }, 10000));
        return connection;
    }
};

TEST_F(PortalColorSchemeTest, ReadsThePreferenceAndFollowsOnlyTheAppearancesChanges)
{
    PortalColorScheme scheme(startPortal(QStringLiteral("1")));
    EXPECT_TRUE(scheme.prefersDark()) << "1 prefers dark, even wrapped in two variants";
    QObject watcher;
    int changes = 0;
    scheme.watch(&watcher, [&changes] { ++changes; });

    portal.write("2\n"); // prefers light
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scheme.prefersDark(); }, 10000));
    // Each change is announced after another setting of the same name in another namespace, which
    // changes nothing; an unchanged preference is not a change either.
    portal.write("2\n1\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheme.prefersDark(); }, 10000));
    // The scheme goes 1, 2, 2, 1: the repeated 2 does not count, which leaves two changes.
    // Following the other namespace, which announces 1 each time, would have raised the count.
    EXPECT_EQ(changes, 2);
}

TEST_F(PortalColorSchemeTest, WithoutAPortalTheDesktopSaysLight)
{
    // The bus is running but nobody owns the portal's name, so the read fails and the answer falls
    // back to light.
    QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("portal-test"));
    ASSERT_TRUE(connection.isConnected());
    const PortalColorScheme scheme(connection);
    EXPECT_FALSE(scheme.prefersDark());
}

} // namespace
} // namespace fenx::runner
