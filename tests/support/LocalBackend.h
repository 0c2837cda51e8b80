#pragma once

#include "platform/AppContext.h"
#include "remote/AppWriterRepository.h"
#include "remote/GlobalRemoteConfig.h"
#include "support/ContextGuard.h"
#include "support/RecordingNotifier.h"
#include "support/RemoteSwitch.h"
#include "support/SharedLocalService.h"
#include "support/SignedInUserSetter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace fenx::test {

// One local service for a whole suite, and per test a fresh process context whose backend is that
// service, with the user's notices recorded. Each test signs up its own phone numbers.
class LocalBackendTest : public SharedLocalService {
protected:
    static void SetUpTestSuite()
    {
        // The client's own count-down paces the codes here; a test asks for a second code at once.
        startService([](const QDir& data) {
            QFile config(data.filePath(QStringLiteral("backend.json")));
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            config.write(R"({"smsResendSeconds": 0})");
        });
    }

    ContextGuard guard;
    Services& services = guard.services;
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();

    void SetUp() override
    {
        ASSERT_NE(service, nullptr);
        services.notifier = notifier;
        pointAt(service->origin());
    }

    // Makes origin the backend of the configuration in force.
    void pointAt(const QString& origin)
    {
        services.settings.set(QStringLiteral("backendEndpoint"), origin + QStringLiteral("/v1"));
        services.remote.resetToDefaults();
    }

    // A phone number no other test of this run uses.
    static QString freshPhone()
    {
        static int next = 0;
        return QStringLiteral("139%1%2")
            .arg(QCoreApplication::applicationPid() % 10000, 4, 10, QLatin1Char('0'))
            .arg(++next, 4, 10, QLatin1Char('0'));
    }

    // Registers and signs in a fresh phone number, which the run then acts for as after a sign-in through
    // the account layer; its signed-in account record.
    AuthResult registerFresh(AppWriterRepository& repository,
                             const QString& password = QStringLiteral("secret-123"),
                             const QString& inviteCode = {})
    {
        const QString phone = freshPhone();
        const AuthState state = QCoro::waitFor(repository.registerByPhone(inviteCode, phone, password));
        const auto* success = std::get_if<AuthSuccess>(&state);
        EXPECT_NE(success, nullptr) << (std::holds_alternative<AuthFailure>(state)
                                            ? std::get<AuthFailure>(state).message.toStdString()
                                            : std::string("not signed in"));
        if (!success)
            return AuthResult{};
        SignedInUserSetter::setId(services, success->result.userId);
        return success->result;
    }
};

} // namespace fenx::test
