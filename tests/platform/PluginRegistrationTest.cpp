/*
 * Checks which plug-ins each operating system registers, and how the registry runs them. A host
 * first offers a registrar for each role; registerAll() then walks a list of roles, runs the
 * registrars in that order and records those that succeeded. An exception ends the walk and
 * reaches the caller, with the earlier registrations still on record.
 */
#include "platform/PluginRegistration.h"

#include <QList>
#include <gtest/gtest.h>

using namespace fenx;

TEST(PluginRegistration, EachPlatformRegistersItsRowInOrder)
{
    using R = PluginRole;
    // QList equality compares positions as well, so reordering a row fails the test just as a
    // missing role does.
    const QList<R> linux{R::Connectivity,        R::DeviceInfo, R::KeyboardVisibility, R::PackageInfo,
                         R::StandardDirectories, R::Share,      R::Preferences,        R::UrlOpening};
    EXPECT_EQ(appPluginRegistrations(OperatingSystem::Linux), linux);
    EXPECT_EQ(appPluginRegistrations(OperatingSystem::MacOS),
              (QList<R>{R::KeyboardVisibility, R::StandardDirectories, R::Preferences, R::UrlOpening}));
    EXPECT_EQ(appPluginRegistrations(OperatingSystem::Android),
              (QList<R>{R::StandardDirectories, R::Preferences, R::UrlOpening, R::WebView}));
    EXPECT_EQ(appPluginRegistrations(OperatingSystem::IOS), appPluginRegistrations(OperatingSystem::Android));
    EXPECT_EQ(appPluginRegistrations(OperatingSystem::Windows).size(), 8);
    EXPECT_TRUE(appPluginRegistrations(OperatingSystem::Other).isEmpty());
    EXPECT_EQ(runnerPluginOrder().size(), 11);
    EXPECT_EQ(runnerPluginOrder().last(), R::WindowManager);
}

TEST(PluginRegistration, RunsOfferedRegistrarsInTheGivenOrder)
{
    PluginRegistry registry;
    QStringList calls;
    // Offering only stores the callback. The role is captured by value because the loop variable
    // is gone by the time registerAll() runs it.
    for (PluginRole role : appPluginRegistrations(OperatingSystem::Linux))
        registry.offer(role, [&calls, role] { calls << pluginName(role); });
    registry.registerAll(appPluginRegistrations(OperatingSystem::Linux));
    EXPECT_EQ(registry.registered(), appPluginRegistrations(OperatingSystem::Linux));
    EXPECT_EQ(calls.first(), QStringLiteral("connectivity"));
    EXPECT_EQ(calls.last(), QStringLiteral("url_launcher"));
}

TEST(PluginRegistration, FailureIsLoggedWithTheNameAndPassedOn)
{
    PluginRegistry registry;
    registry.offer(PluginRole::Connectivity, [] {});
    registry.offer(PluginRole::DeviceInfo, [] { throw std::runtime_error("no device"); });
    QString logged;
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture and
    // reaches the local string through a static pointer.
    static QString* sink = nullptr;
    sink = &logged;
    auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { *sink += text; });
    // Share is never offered here, but the walk ends at DeviceInfo before that could matter.
    EXPECT_THROW(registry.registerAll({PluginRole::Connectivity, PluginRole::DeviceInfo, PluginRole::Share}),
                 std::runtime_error);
    // The handler is put back before the checks below, so that nothing logged later is written
    // through a pointer to a dead local.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(logged.contains(QStringLiteral("device_info")));
    EXPECT_TRUE(logged.contains(QStringLiteral("no device")));
    // Registration stops at the failure: later plug-ins are not registered.
    EXPECT_EQ(registry.registered(), QList<PluginRole>{PluginRole::Connectivity});
}

TEST(PluginRegistration, ARoleTheHostDoesNotOfferFails)
{
    PluginRegistry registry;
    EXPECT_THROW(registry.registerPlugin(PluginRole::Share), PluginRegistrationError);
}
