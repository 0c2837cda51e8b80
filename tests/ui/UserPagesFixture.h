#pragma once

#include "account/AuthBloc.h"
#include "conversation/ChatFixture.h"
#include "support/FakeHost.h"
#include "support/FakeWindowManager.h"
#include "support/RecordingAnalytics.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/Routes.h"
#include "ui/user/UserHolders.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <memory>

namespace fenx::test {

// The user area over the local service, on a phone (so analytics are recorded), with the clipboard,
// the browser, the window and the notices faked: the holders its pages reach (remote-record reloads
// counted, the roads to the sign-in page recorded as "inside" or "replace") and a navigator to show
// pages in.
class UserPagesTest : public ChatFixture {
protected:
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeUrlOpener> urlOpener = std::make_shared<FakeUrlOpener>();
    QWidget window;
    std::shared_ptr<FakeWindowManager> windowManager = std::make_shared<FakeWindowManager>(&window);
    AuthBloc auth{appWriter};
    ui::DisplaySettings display{*services.platform.preferences, nullptr};
    int reloads = 0;
    QStringList signInRoads;
    ui::UserHolders holders{user,
                            chat,
                            logic,
                            auth,
                            appWriter,
                            display,
                            [this]() -> QCoro::Task<> {
                                ++reloads;
                                co_return;
                            },
                            [this](bool fromInside) {
                                signInRoads
                                    << (fromInside ? QStringLiteral("inside") : QStringLiteral("replace"));
                            }};
    std::unique_ptr<ui::Navigator> navigator;

    void SetUp() override
    {
        ChatFixture::SetUp();
        services.platform.os = OperatingSystem::Android;
        services.platform.analytics = analytics;
        services.platform.clipboard = clipboard;
        services.platform.urlOpener = urlOpener;
        services.platform.windowManager = windowManager;
        navigator = std::make_unique<ui::Navigator>();
        navigator->resize(900, 700);
        navigator->show();
    }
    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(top))
                top->close();
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChatFixture::TearDown();
    }

    // The page on top of the navigator, when it is a T.
    template <typename T>
    T* top()
    {
        QCoreApplication::processEvents();
        return qobject_cast<T*>(navigator->top());
    }
};

} // namespace fenx::test
