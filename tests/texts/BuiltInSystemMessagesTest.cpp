/*
 * Pins the built-in table of system messages entry by entry, then runs lookups over it. The first
 * tests take the list that builtInSystemMessages makes from the settings and compare it with two
 * tables of literals, one with the metadata of each entry and one with the exact answers of some.
 * The JSON form must parse back to the same list. The last test loads the list into the text table
 * once and then changes the running version and the operating system step by step, so its checks
 * depend on their order.
 */
#include "TextTableFixture.h"

#include "texts/BuiltInSystemMessages.h"

using namespace fenx;
using fenx::test::TextTableTest;

namespace {

// Rows are matched to entries by position, not by question, because a question can occur twice:
// the invalid_api_key and content_empty markers each have a desktop and Android row and an iOS
// row. The literals are UTF-8 and go through QString::fromUtf8 when compared.
struct Expected {
    const char* question;
    // Kinds joined by "|". The comparison is exact, so "hint|question" and "question|hint" are
    // different here, although a lookup by kind finds both.
    const char* type;
    const char* platform;
    // "0" sets no bound. The text is compared as it stands, so the leading space of " 0" in the
    // first row has to stay.
    const char* minVersion;
    // Exclusive, like the minimum: an entry with "1.8.4" applies to 1.8.3 but not to 1.8.4 itself.
    const char* maxVersion;
};

// question, type, platform, minimum, maximum — in table order.
const Expected kExpected[] = {
    {"铎值用光了怎么办？", "hint|question", "macos|android|windows", " 0", "0"},
    {"Mac输入问题的时候如何换行？", "hint|question", "macos", "0", "0"},
    {"答案不完整怎么办？", "hint|question", "all", "0", "0"},
    {"华为手机无法升级App怎么办？", "hint", "android", "0", "0"},
    {"版本太低！", "message_head", "all", "0", "1.8.4"},
    {"铎值和汉字的兑换比例？", "hint|question", "all", "0", "0"},
    {"Windows输入问题的时候如何换行？", "hint|question", "windows", "0", "0"},
    {"文字冒险游戏", "prompt", "all", "0", "0"},
    {"充当花哨的标题生成器", "prompt", "all", "0", "0"},
    {"充当讲故事的人", "prompt", "all", "0", "0"},
    {"充当小说家", "prompt", "all", "0", "0"},
    {"永久铎值和免费铎值的区别？", "question", "all", "0", "0"},
    {"什么是上下文？", "hint|question", "all", "0", "0"},
    {"保存的聊天会上传到云端吗？", "question|hint", "all", "0", "0"},
    {"如何查询铎值的消耗？", "hint|question", "all", "0", "0"},
    {"如何部分复制回答内容？", "hint|question", "all", "0", "0"},
    {"如何保存和分享对话？", "hint|question", "all", "0", "0"},
    {"如何分享聊天图片？", "hint|question", "all", "0", "0"},
    {"作为广告商", "prompt", "all", "0", "0"},
    {"担任编剧", "prompt", "all", "0", "0"},
    {"充当诗人", "prompt", "all", "0", "0"},
    {"充当哲学家", "prompt", "all", "0", "0"},
    {"充当医生", "prompt", "all", "0", "0"},
    {"担任法律顾问", "prompt", "all", "0", "0"},
    {"充当时间旅行指南", "prompt", "all", "0", "0"},
    {"充当语言检测器", "prompt", "all", "0", "0"},
    {"充当英文词典", "prompt", "all", "0", "0"},
    {"各个平台的账号通用吗？", "hint|question", "macos|android|windows", "0", "0"},
    {"::::||context_full::::||", "error", "all", "0", "0"},
    {"::::||connect_timeout::::||", "error", "all", "0", "0"},
    {"::::||pre_cost_error::::||", "error", "all", "0", "0"},
    {"::::||key_empty::::||", "error", "all", "0", "0"},
    {"hint end", "hi_end", "all", "0", "0"},
    {"回复慢或者不回复怎么办？", "hint|question", "all", "0", "0"},
    {"如何让zu回复更多的内容？", "hint|question", "all", "0", "0"},
    {"想要重启新的对话怎么办？", "hint|question", "all", "0", "0"},
    {"免费铎值是什么？", "hint|question", "all", "0", "0"},
    {"如何让zu更聪明？", "question|hint", "all", "0", "0"},
    {"对话参数配置页面有什么用？", "hint|question", "all", "1.8.8", "0"},
    {"不想充值，如何获取永久铎值？", "hint|question", "all", "1.8.8", "0"},
    {"如何备份和恢复对话？", "hint|question", "all", "0", "0"},
    {"kFenxVipCKey", "copywriting", "all", "1.8.8", "0"},
    {"::::||content_empty::::||", "copywriting", "android|macos|windows", "0", "0"},
    {"kGPT35TurboBigModelKey", "gpt_model_name", "all", "1.9.0", "0"},
    {"kGPT4ModelBigKey", "gpt_model_name", "all", "1.9.0", "0"},
    {"kGPT4ModelKey", "gpt_model_name", "all", "1.9.0", "0"},
    {"kGPT35TurboModelKey", "gpt_model_name", "all", "1.9.0", "0"},
    {"私有模式为什么用不了？", "hint|question", "android|macos|windows", "0", "0"},
    {"在线模式用不了怎么办？", "hint|question", "all", "0", "0"},
    {"“dudo”功能能干什么？", "hint|question", "all", "1.9.6", "0"},
    {"“dudo”为什么写不出我想要的东西？", "hint|question", "all", "1.9.6", "0"},
    {"::::||invalid_api_key::::||", "error", "android|macos|windows", "0", "0"},
    {"::::||invalid_api_key::::||", "error", "ios", "0", "0"},
    {"::::||content_empty::::||", "copywriting", "ios", "0", "0"},
};

// The answer of entries 43 and 52, which name android, macos and windows.
const char* const kServiceUpgraded =
    "由于系统升级，如果无法使用 GPT4，请将 APP 升级到最新版本，其他问题，请重启 APP。";
// The answer of entries 53 and 54, which repeat the markers of 52 and 43 for iOS alone.
const char* const kGpt4Unavailable = "GPT4 暂时不可用，请等待服务器修复！";

// Entry number (from 1) and its exact answer.
const std::pair<int, const char*> kTellingAnswers[] = {
    {2, "zu课堂：Mac在输入的时候可以通过 ctrl+enter 来换行。"},
    {6, "zu课堂：默认情况下，2铎值 = 1汉字，GPT4 开启后，16铎值 = 1 "
        "汉字，如果开启了上下文，以往消息的字符也会加入到铎值的消耗中。"},
    {29, "上下文容量已满，请 <右上角, 清空聊天记录> 或者 <左上角, 关闭上下文对话> 或者 <降低问题复杂度>"},
    {30, "请求超时, 请更换网络或者稍后重试。"},
    {31, "铎值不足以支撑当前问题，请 <关闭上下文> 或 <清空上下文> 或 <关闭 GPT4> 或 <到主页进行充值>，"
         "目前已支持 Android、Mac、Windows 端进行充值！"},
    {32, "服务器不稳定，请报告管理员并重启APP!"},
    {33, "现在我们可以开始新的对话了。"},
    {42, "永久铎值"},
    {43, kServiceUpgraded},
    {44, "gpt-3.5-turbo-16k-0613"},
    {45, "gpt-4"},
    {46, "gpt-4"},
    {47, "gpt-3.5-turbo-0613"},
    {52, kServiceUpgraded},
    {53, kGpt4Unavailable},
    {54, kGpt4Unavailable},
};

} // namespace

using BuiltInSystemMessages = TextTableTest;

TEST_F(BuiltInSystemMessages, FiftyFourEntriesInOrder)
{
    // Pinned together with the entries, so a new version number needs a change here too.
    EXPECT_EQ(kBuiltInSystemMessageVersion, 13);
    const auto messages = builtInSystemMessages(services.settings);
    // An assertion, not an expectation: the loop indexes kExpected with positions of messages, and
    // a longer list would read past the array.
    ASSERT_EQ(messages.size(), static_cast<qsizetype>(std::size(kExpected)));
    // The literal count also catches an entry added to, or dropped from, both the table and
    // kExpected.
    ASSERT_EQ(messages.size(), 54);
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const auto& m = messages[i];
        const auto& e = kExpected[i];
        // Counts from 1, as kTellingAnswers does, so a failure names the same entry number in both
        // tests.
        SCOPED_TRACE(testing::Message() << "entry " << i + 1);
        EXPECT_EQ(m.question, QString::fromUtf8(e.question));
        EXPECT_EQ(m.type, QString::fromUtf8(e.type));
        EXPECT_EQ(m.platform, QString::fromUtf8(e.platform));
        EXPECT_EQ(m.minAppVersionString, QString::fromUtf8(e.minVersion));
        EXPECT_EQ(m.maxAppVersionString, QString::fromUtf8(e.maxVersion));
    }
}

TEST_F(BuiltInSystemMessages, TellingAnswersAreExact)
{
    const auto messages = builtInSystemMessages(services.settings);
    // The numbers count from 1 and the list from 0: entry 44 is messages.at(43).
    for (const auto& [number, answer] : kTellingAnswers)
        EXPECT_EQ(messages.at(number - 1).answer, QString::fromUtf8(answer)) << "entry " << number;

    // Entry 5 has the website of the settings inside its answer, so the expected text is put
    // together here and not kept in kTellingAnswers.
    const QString website = services.settings.officialWebsite();
    EXPECT_EQ(messages.at(4).answer,
              QStringLiteral("zu提示：当前版本过低，请到直接升级，或者浏览器打开官网 ") + website +
                  QStringLiteral(" 升级到最新版本。"));
}

TEST_F(BuiltInSystemMessages, ContentEntriesFollowTheirStyle)
{
    // Entries of other kinds, such as error, copywriting and gpt_model_name, match neither branch
    // and are not checked.
    for (const auto& m : builtInSystemMessages(services.settings)) {
        // Looks for the words inside the type, so either order and either word alone count.
        // "hi_end" contains neither, which exempts entry 33 from the help entries' opening.
        const bool helpEntry = m.type.contains("hint") || m.type.contains("question");
        if (helpEntry) {
            EXPECT_TRUE(m.answer.startsWith(QStringLiteral("zu课堂："))) << m.question.toStdString();
        } else if (m.type == "prompt") {
            EXPECT_TRUE(m.answer.startsWith(QStringLiteral("我想让你")) ||
                        m.answer.startsWith(QStringLiteral("我要你")))
                << m.question.toStdString();
            EXPECT_TRUE(m.answer.contains(QStringLiteral("我的第一"))) << m.question.toStdString();
        }
    }
}

TEST_F(BuiltInSystemMessages, JsonFormRoundTrips)
{
    // Compares whole lists, so the number and order of the entries must survive as well as their
    // contents.
    EXPECT_EQ(systemMessagesFromJson(builtInSystemMessagesJson(services.settings)),
              builtInSystemMessages(services.settings));
}

TEST_F(BuiltInSystemMessages, LookupsOverTheBuiltInTable)
{
    // One fill serves the whole test: the lookups filter when they are called, so later changes of
    // version and system count without another fill.
    services.texts.fillSystemMessage(builtInSystemMessages(services.settings));

    // Running 1.9.6 the model names apply; below 1.9.0 the caller's defaults do.
    EXPECT_EQ(services.texts.getModelName("kGPT4ModelKey", "gpt-4-0613"), "gpt-4");
    // No entry answers "d", so a fall back to the default cannot pass for a hit.
    EXPECT_EQ(services.texts.getModelName("kGPT35TurboModelKey", "d"), "gpt-3.5-turbo-0613");
    EXPECT_EQ(services.texts.getModelName("kGPT35TurboBigModelKey", "d"), "gpt-3.5-turbo-16k-0613");
    // Entry 33 is the only one of its kind, so the random pick has a single outcome.
    EXPECT_EQ(services.texts.randomOneHintEnd()->answer, "现在我们可以开始新的对话了。");
    // The one message_head entry, number 5, stops applying at 1.8.4.
    EXPECT_FALSE(services.texts.randomOneMessageHead().has_value());

    // 1.8.3 is below the model names' minimum of 1.9.0 and below entry 5's maximum of 1.8.4, so
    // the former drop out and the latter comes in.
    services.currentAppVersion = "1.8.3";
    EXPECT_EQ(services.texts.getModelName("kGPT4ModelKey", "gpt-4-0613"), "gpt-4-0613");
    ASSERT_TRUE(services.texts.randomOneMessageHead().has_value());
    EXPECT_EQ(services.texts.randomOneMessageHead()->question, "版本太低！");

    // The same marker answers differently per platform.
    services.platform.os = OperatingSystem::IOS;
    // The version is still 1.8.3, which makes no difference: both entries of this marker are
    // unbounded. The system alone decides, and iOS gets entry 53.
    EXPECT_EQ(services.texts.randomOneErrorMessage("::::||invalid_api_key::::||", "d"),
              QString::fromUtf8(kGpt4Unavailable));
    // Windows is named by entry 52 and not by 53.
    services.platform.os = OperatingSystem::Windows;
    EXPECT_EQ(services.texts.randomOneErrorMessage("::::||invalid_api_key::::||", "d"),
              QString::fromUtf8(kServiceUpgraded));
    // Linux reads the desktop entries, not those of one other system.
    services.platform.os = OperatingSystem::Linux;
    EXPECT_EQ(services.texts.randomOneErrorMessage("::::||invalid_api_key::::||", "d"),
              QString::fromUtf8(kServiceUpgraded));
    // Entry 43 names both macos and windows and so reaches Linux; entry 54 names only ios and does
    // not.
    EXPECT_EQ(services.texts.randomOneCopywritingMessage("::::||content_empty::::||", "d"),
              QString::fromUtf8(kServiceUpgraded));
    QStringList hints;
    for (const SystemMessage& hint : services.texts.getValidSystemMessage("hint"))
        hints << hint.question;
    // Entry 48 names android, macos and windows. The three questions below belong to entries for a
    // single system each.
    EXPECT_TRUE(hints.contains("私有模式为什么用不了？"));
    EXPECT_FALSE(hints.contains("Mac输入问题的时候如何换行？"));
    EXPECT_FALSE(hints.contains("Windows输入问题的时候如何换行？"));
    EXPECT_FALSE(hints.contains("华为手机无法升级App怎么办？"));
}
