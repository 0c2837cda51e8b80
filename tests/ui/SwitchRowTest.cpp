/*
 * Checks which switches the row offers, what a press does to the user state, and how a switch
 * looks. The row is built over the fixture's chat and user, and the tests change those from
 * outside or click a button, then read the labels, the state, the notices or the pixels. A changed
 * remote record is followed by user.updateUser({}) before the test looks at the row or relies on
 * the new function.
 */
#include "ui/chat/SwitchRow.h"
#include "conversation/ChatFixture.h"
#include "remote/FunctionSwitch.h"
#include "ui/kit/Theme.h"

#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

// The switch row over a real chat controller and user state, signed in or not.
class SwitchRowTest : public test::ChatFixture {
protected:
    void SetUp() override
    {
        // The functions that setFunction() writes carry 1.0.0, which the version set here is
        // above.
        ChatFixture::SetUp();
        services.currentAppVersion = QStringLiteral("1.9.8");
    }

    // Switches one function of the remote record off (or on for everyone).
    void setFunction(const QString& key, bool on)
    {
        // The record is copied, extended and installed whole. Entries from earlier calls stay in
        // the list, so one test can switch several functions in turn.
        GlobalRemoteConfig config = *services.remote.current();
        config.newFunctionList.append(
            NewFunction{key, on ? 1.0 : 0.0, QStringLiteral("all"), QStringLiteral("1.0.0")});
        services.remote.install(config);
    }
};

// The switches shown, without their on/off marks.
QStringList shown(const SwitchRow& row)
{
    QStringList names;
    // A label is a name, a space and a mark: "GPT4 ✘" becomes "GPT4".
    for (const QString& label : row.labels())
        names << label.section(u' ', 0, 0);
    return names;
}

TEST_F(SwitchRowTest, EachSwitchIsShownWhereItApplies)
{
    // The last argument chooses the phone look, as the loop in the colour test shows; false is the
    // desktop.
    SwitchRow row(chat, user, false);
    EXPECT_EQ(shown(row), (QStringList{QStringLiteral("上下文"), QStringLiteral("联网")}))
        << "a visitor has neither GPT-4 nor dudo";
    EXPECT_EQ(row.labels().first(), QStringLiteral("上下文 ✘"));

    signIn();
    setFunction(funckeys::kEnableGPT4, true);
    user.updateUser({});
    EXPECT_EQ(shown(row), (QStringList{QStringLiteral("上下文"), QStringLiteral("GPT4"),
                                       QStringLiteral("联网"), QStringLiteral("dudo")}));

    setFunction(funckeys::kEnableNet, false);
    user.updateUser({});
    EXPECT_FALSE(shown(row).contains(QStringLiteral("联网"))) << "web search follows its function switch";

    // The context switch goes away with the mode change, while web search was already taken out by
    // its function switch above.
    user.toggleUseApp();
    EXPECT_EQ(row.labels(), (QStringList{QStringLiteral("GPT4 ✘"), QStringLiteral("dudo ✔")}))
        << "in AutoCode mode only GPT-4 and dudo are offered";
}

TEST_F(SwitchRowTest, GptFourAndWebSearchWarnBeforeTheyTurnOn)
{
    signIn();
    setFunction(funckeys::kEnableGPT4, true);
    user.updateUser({});
    SwitchRow row(chat, user, false);

    // The function is on but the key is empty, so the press must end in a notice and leave the
    // state alone.
    user.useGpt4Key(QString());
    row.button(QStringLiteral("GPT4"))->click();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("暂时无法启用GPT4, 请重启或等待能力开放!"));
    EXPECT_FALSE(user.state().useGPT4);

    user.useGpt4Key(QStringLiteral("sk-gpt4"));
    // A press toggles, so it is made just when the context is off. The context has to be on here,
    // or GPT-4 turning it off could not be seen.
    if (!user.state().useContext)
        row.button(QStringLiteral("上下文"))->click();
    ASSERT_TRUE(user.state().useContext);
    row.button(QStringLiteral("GPT4"))->click();
    EXPECT_TRUE(notifier->notices.last().startsWith(QStringLiteral("GPT4更聪明")));
    EXPECT_TRUE(user.state().useGPT4);
    EXPECT_FALSE(user.state().useContext) << "GPT-4 turns the context off";
    // The count is compared because the last text would look the same if the notice were given
    // again.
    const int notices = notifier->notices.size();
    row.button(QStringLiteral("GPT4"))->click();
    EXPECT_FALSE(user.state().useGPT4);
    EXPECT_EQ(notifier->notices.size(), notices) << "turning it off says nothing";

    // GPT-4 switched the context off earlier. It is put back so that web search has something to
    // turn off.
    row.button(QStringLiteral("上下文"))->click();
    row.button(QStringLiteral("联网"))->click();
    EXPECT_EQ(notifier->notices.last(),
              QStringLiteral("联网后, 将无法联系上下文, 请依照自己的需求进行调整！"));
    EXPECT_TRUE(user.state().useNet);
    EXPECT_FALSE(user.state().useContext) << "web search turns the context off";
}

TEST_F(SwitchRowTest, DudoSwitchesAnEmptySessionAtOnceAndAsksFirstOtherwise)
{
    signIn();
    setFunction(funckeys::kEnableGPT4, true);
    user.useGpt4Key(QStringLiteral("sk-gpt4"));
    user.updateUser({});
    SwitchRow row(chat, user, false);
    QSignalSpy asked(&row, &SwitchRow::appSwitchNeedsDialog);
    row.button(QStringLiteral("GPT4"))->click();
    ASSERT_TRUE(user.state().useGPT4);

    // A greeting alone still counts as an empty session, so the press takes effect without a
    // dialog, and the AutoCode greeting is the one entry left.
    chat.sayHello();
    row.button(QStringLiteral("dudo"))->click();
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(user.state().useApp);
    EXPECT_FALSE(user.state().useGPT4) << "AutoCode mode starts without GPT-4";
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(entries().first().subType, kMSTACInit) << "the AutoCode greeting";

    // With a question asked, the same button just emits the signal. The mode and both entries, the
    // greeting and the question, stay as they were.
    chat.askSystem(QStringLiteral("写一个计算器"));
    row.button(QStringLiteral("dudo"))->click();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(user.state().useApp) << "nothing changes before the dialog is answered";
    EXPECT_EQ(entries().size(), 2);
}

} // namespace
} // namespace fenx::ui

namespace fenx::ui {
namespace {

// An on and an off switch differ in their fill, not only in the mark, and their labels read at 4.5:1 at
// least, on desktop and on phones.
TEST_F(SwitchRowTest, OnAndOffDifferInFillAndTheirLabelsRead)
{
    const SwitchRow::ChipColors on = SwitchRow::chipColors(true);
    const SwitchRow::ChipColors off = SwitchRow::chipColors(false);
    EXPECT_NE(on.fill, off.fill);
    for (const SwitchRow::ChipColors& colors : {on, off})
        EXPECT_GE(theme::contrastRatio(colors.fill, colors.text), 4.5) << colors.fill.name().toStdString();

    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        SwitchRow row(chat, user, phone);
        row.resize(row.sizeHint());
        row.show();
        QPushButton* context = row.button(QStringLiteral("上下文"));
        ASSERT_NE(context, nullptr);
        // What the screen shows: the fill in the middle of the button's left padding.
        auto fillShown = [&] {
            const QImage image = context->grab().toImage();
            // One pixel halfway across and three rows from the top, near the edge, where the fill
            // should show rather than the label.
            return image.pixelColor(image.width() / 2, 3);
        };
        // The starting state is read and not assumed, and both expected fills follow from it.
        const bool wasOn = user.state().useContext;
        EXPECT_EQ(fillShown(), SwitchRow::chipColors(wasOn).fill);
        context->click();
        ASSERT_NE(user.state().useContext, wasOn);
        EXPECT_EQ(fillShown(), SwitchRow::chipColors(!wasOn).fill);
        // The user state outlives the row, so the second press restores it for the phone pass.
        context->click();
    }
}

} // namespace
} // namespace fenx::ui
