#pragma once

#include "account/AuthBloc.h"
#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "support/FakeHost.h"
#include "support/FakeWindowManager.h"
#include "support/LocalBackend.h"
#include "support/RecordingAnalytics.h"
#include "ui/user/UserHolders.h"

#include <QWidget>

namespace fenx::test {

// The user area's holders over the local backend, on a phone (so analytics are recorded), with the
// clipboard, the browser, the window and the notices faked; remote-record reloads are counted.
class UserPagesTest : public LocalBackendTest {
protected:
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeUrlOpener> urlOpener = std::make_shared<FakeUrlOpener>();
    QWidget window;
    std::shared_ptr<FakeWindowManager> windowManager = std::make_shared<FakeWindowManager>(&window);
    AppWriterRepository appWriter{services};
    AuthBloc auth{appWriter};
    UserBloc user{services, appWriter};
    AiChatBloc chat{services, appWriter};
    int reloads = 0;
    ui::UserHolders holders{user,
                            chat,
                            auth,
                            appWriter,
                            [this]() -> QCoro::Task<> {
                                ++reloads;
                                co_return;
                            },
                            [](bool) {}};

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        services.platform.os = OperatingSystem::Android;
        services.platform.analytics = analytics;
        services.platform.clipboard = clipboard;
        services.platform.urlOpener = urlOpener;
        services.platform.windowManager = windowManager;
        appWriter.initAppWriter();
    }

    // Registers a fresh phone with appWriter and makes it the signed-in user.
    AuthResult signIn(const QString& inviteCode = {})
    {
        const AuthResult account = registerFresh(appWriter, QStringLiteral("secret-123"), inviteCode);
        EXPECT_TRUE(QCoro::waitFor(user.init(UserState::fromAuthResult(account))));
        return account;
    }
};

} // namespace fenx::test
