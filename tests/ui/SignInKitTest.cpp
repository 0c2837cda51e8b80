#include "account/AuthBloc.h"
#include "account/CountDownBloc.h"
#include "platform/Clock.h"
#include "platform/MemoryPreferences.h"
#include "remote/AppWriterRepository.h"
#include "storage/PreferenceKeys.h"
#include "support/ContextGuard.h"
#include "ui/signin/AuthButton.h"
#include "ui/signin/CheckCircle.h"
#include "ui/signin/CountDownButton.h"
#include "ui/signin/PasswordInput.h"
#include "ui/signin/ServerChecker.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

TEST(SignInKit, APasswordStartsHiddenAndTheEyeShowsAndHidesIt)
{
    PasswordInput input(QStringLiteral("密码(8位，至少各有1个数字和字母)"));
    EXPECT_TRUE(input.isObscured());
    EXPECT_EQ(input.placeholderText(), QStringLiteral("密码(8位，至少各有1个数字和字母)"));
    input.eye()->trigger();
    EXPECT_FALSE(input.isObscured());
    input.eye()->trigger();
    EXPECT_TRUE(input.isObscured());
}

TEST(SignInKit, ACheckCircleTogglesOnATapAndTakesItsOwnersValueSilently)
{
    CheckCircle circle(false, 16);
    QSignalSpy changed(&circle, &CheckCircle::changed);
    QTest::mouseClick(&circle, Qt::LeftButton);
    EXPECT_TRUE(circle.value());
    QTest::mouseClick(&circle, Qt::LeftButton);
    EXPECT_FALSE(circle.value());
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0][0].toBool(), true);
    EXPECT_EQ(changed[1][0].toBool(), false);
    // The owner's path: the value changes but the count stays at the two taps, so code that writes
    // the value back gets no echo.
    circle.setValue(true);
    EXPECT_TRUE(circle.value());
    EXPECT_EQ(changed.size(), 2);
}

TEST(SignInKit, TheAgreementLineStartsFromTheStoredAcceptanceAndTogglesFromCircleOrLine)
{
    MemoryPreferences preferences;
    EXPECT_FALSE(ServerChecker(preferences).accepted());
    // The empty store counted as not accepted. The key is written before the second checker is
    // built, because its starting value is what the test looks at.
    preferences.setBool(prefkeys::kIsAcceptServer, true);
    ServerChecker line(preferences);
    // The line is never shown, so it gets its size here; the point (2, 15) clicked below then lies
    // inside it, at half its height.
    line.resize(400, 30);
    EXPECT_TRUE(line.accepted());
    EXPECT_TRUE(line.circle()->value());

    QTest::mouseClick(line.circle(), Qt::LeftButton);
    EXPECT_FALSE(line.accepted());
    // Elsewhere on the line (its left end, away from circle and link): the circle follows.
    QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(2, 15));
    EXPECT_TRUE(line.accepted());
    EXPECT_TRUE(line.circle()->value());

    QSignalSpy asked(&line, &ServerChecker::agreementRequested);
    auto* link = line.findChild<QLabel*>(QStringLiteral("agreementLink"));
    ASSERT_NE(link, nullptr);
    // Emitting the label's signal replaces a click on the link text, whose position depends on the
    // font. Asking for the agreement must not toggle the acceptance.
    emit link->linkActivated(QStringLiteral("agreement"));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(line.accepted());
}

TEST(SignInKit, TheCodeButtonFollowsTheCountDown)
{
    ManualClock clock;
    CountDownBloc countDown(clock);
    int asked = 0;
    CountDownButton button(countDown, [&asked] { ++asked; });
    EXPECT_EQ(button.text(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(button.isEnabled());
    button.click();
    EXPECT_EQ(asked, 1);

    countDown.doCountDown();
    EXPECT_EQ(button.text(), QStringLiteral("59 秒后重试"));
    EXPECT_FALSE(button.isEnabled());
    clock.advanceMs(1000);
    EXPECT_EQ(button.text(), QStringLiteral("58 秒后重试"));
    countDown.resetCountDown();
    EXPECT_EQ(button.text(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(button.isEnabled());
}

TEST(SignInKit, TheMainButtonIsDisabledWithASpinnerWhileSigningIn)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    // A backend where nothing listens: the sign-in fails at once.
    services.settings.set(QStringLiteral("backendEndpoint"), QStringLiteral("http://127.0.0.1:9/v1"));
    AppWriterRepository repository(services);
    repository.initAppWriter();
    AuthBloc auth(repository);
    int pressed = 0;
    AuthButton button(auth, QStringLiteral("登 录"), [&pressed] { ++pressed; });
    EXPECT_EQ(button.text(), QStringLiteral("登 录"));
    button.click();
    EXPECT_EQ(pressed, 1);

    // The task starts running inside add(), so the loading state can be checked before waitFor()
    // turns the event loop. The bloc must therefore announce the sign-in before it first suspends.
    auto signingIn =
        auth.add(AuthByUsername{QStringLiteral("13800138000$@fenx.local"), QStringLiteral("abc12345")});
    EXPECT_TRUE(button.isLoading());
    EXPECT_TRUE(button.text().isEmpty());
    QCoro::waitFor(std::move(signingIn));
    EXPECT_TRUE(std::holds_alternative<AuthFailure>(auth.state()));
    EXPECT_FALSE(button.isLoading());
    EXPECT_EQ(button.text(), QStringLiteral("登 录"));
}
