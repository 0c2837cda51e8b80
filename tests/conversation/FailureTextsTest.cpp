// What a person reads in place of an answer whose request failed, for every failure the stream can
// report, with the table a run starts with, the built-in one and one fetched from the backend.
#include "chat/StreamMarkers.h"
#include "conversation/StreamErrorText.h"
#include "support/ContextGuard.h"
#include "texts/BuiltInSystemMessages.h"
#include "texts/SystemMessageTable.h"

#include <gtest/gtest.h>

using namespace fenx;

namespace {

const QString kDesktopText = QStringLiteral("请重启 APP 再试。");
const QString kPhoneText = QStringLiteral("请到应用商店升级 APP。");

SystemMessage entry(const QString& question, const QString& answer, const QString& type,
                    const QString& platform)
{
    return {question, answer, QStringLiteral("0"), QStringLiteral("0"), type, platform};
}

// A table as the backend hands it out: desktop and phone texts for some markers, a Mac-only one for
// another, nothing for the rest.
QList<SystemMessage> fetchedTable()
{
    return {entry(markers::kInvalidApiKey, kDesktopText, messagekinds::kError,
                  QStringLiteral("android|macos|windows")),
            entry(markers::kInvalidApiKey, kPhoneText, messagekinds::kError, QStringLiteral("ios")),
            entry(markers::kContentEmpty, kDesktopText, messagekinds::kCopywriting,
                  QStringLiteral("macos|windows")),
            entry(markers::kConnectTimeout, QStringLiteral("Mac 的网络设置里换一个网络。"),
                  messagekinds::kError, QStringLiteral("macos"))};
}

const QStringList kFailures{
    markers::kContextFull,
    markers::kPreCostError,
    markers::kContentEmpty,
    markers::kInvalidApiKey,
    markers::kConnectTimeout,
    markers::kKeyEmpty,
    QStringLiteral("::::||rate_limit_exceeded::::||"), // a marker this build has no text for
    markers::other(QStringLiteral("回答内容过长，已停止接收！")),
    markers::other(QStringLiteral("Connection refused")),
};

struct Table {
    const char* name;
    std::optional<QList<SystemMessage>> entries; // none: the table before anything is loaded
};

class FailureTexts : public ::testing::Test {
protected:
    test::ContextGuard guard;
    Services& services = guard.services;

    QString shownOn(OperatingSystem os, const QString& failure, const StreamErrorScene& scene = {})
    {
        services.platform.os = os;
        return streamErrorText(services.texts, failure, scene);
    }
    QList<Table> tables() const
    {
        return {{"before loading", std::nullopt},
                {"built in", builtInSystemMessages(services.settings)},
                {"fetched", fetchedTable()}};
    }
    void install(const Table& table)
    {
        if (table.entries)
            services.texts.fillSystemMessage(*table.entries);
    }
};

} // namespace

TEST_F(FailureTexts, NoFailureShowsItsMarkerOnLinux)
{
    for (const Table& table : tables()) {
        install(table);
        for (const QString& failure : kFailures) {
            for (const bool useGPT4 : {false, true}) {
                for (const bool securityMode : {false, true}) {
                    SCOPED_TRACE(std::string(table.name) + " " + failure.toStdString() +
                                 (useGPT4 ? " GPT-4" : "") + (securityMode ? " security mode" : ""));
                    const QString text = shownOn(OperatingSystem::Linux, failure,
                                                 {useGPT4, QStringLiteral("proxy-a"), securityMode});
                    EXPECT_FALSE(text.isEmpty());
                    EXPECT_FALSE(text.contains(markers::kPrefix)) << text.toStdString();
                    EXPECT_FALSE(text.contains(failure)) << text.toStdString();
                }
            }
        }
    }
}

// Desktop entries, those naming macOS and Windows, are Linux's too; an entry for one system or for
// phones only is not.
TEST_F(FailureTexts, LinuxReadsTheDesktopTexts)
{
    for (const Table& table : tables()) {
        install(table);
        for (const QString& failure : kFailures) {
            SCOPED_TRACE(std::string(table.name) + " " + failure.toStdString());
            EXPECT_EQ(shownOn(OperatingSystem::Linux, failure), shownOn(OperatingSystem::Windows, failure));
        }
    }

    services.texts.fillSystemMessage(builtInSystemMessages(services.settings));
    EXPECT_EQ(
        shownOn(OperatingSystem::Linux, markers::kInvalidApiKey),
        QStringLiteral("由于系统升级，如果无法使用 GPT4，请将 APP 升级到最新版本，其他问题，请重启 APP。"));
    EXPECT_EQ(shownOn(OperatingSystem::Linux, markers::kContentEmpty),
              shownOn(OperatingSystem::MacOS, markers::kContentEmpty));
    EXPECT_EQ(shownOn(OperatingSystem::IOS, markers::kInvalidApiKey),
              QStringLiteral("GPT4 暂时不可用，请等待服务器修复！"));

    services.texts.fillSystemMessage(fetchedTable());
    EXPECT_EQ(shownOn(OperatingSystem::Linux, markers::kInvalidApiKey), kDesktopText);
    EXPECT_EQ(shownOn(OperatingSystem::Linux, markers::kContentEmpty), kDesktopText);
    EXPECT_EQ(
        shownOn(OperatingSystem::Android, markers::kContentEmpty, {false, QStringLiteral("proxy-a"), false}),
        QStringLiteral("proxy-a, 无法访问芬铎服务器，可以尝试到 <我的页面> 切换到 <安全模式> 或者 "
                       "<切换网络，重启APP>"));
    EXPECT_EQ(shownOn(OperatingSystem::Linux, markers::kConnectTimeout),
              QStringLiteral("请求超时, 请更换网络或者稍后重试 ~"));
    EXPECT_EQ(shownOn(OperatingSystem::IOS, markers::kInvalidApiKey), kPhoneText);
}

// A failure nobody wrote a text for is named by what went wrong.
TEST_F(FailureTexts, AnUnknownFailureIsNamedByItsReason)
{
    EXPECT_EQ(shownOn(OperatingSystem::Linux, markers::kInvalidApiKey, {true}),
              QStringLiteral("GPT4暂不可用! 服务器请求异常，请联系开发人员。错误: invalid_api_key"));
    EXPECT_EQ(shownOn(OperatingSystem::Linux, markers::other(QStringLiteral("Connection refused"))),
              QStringLiteral("服务器请求异常，请联系开发人员。错误: Connection refused"));
}
