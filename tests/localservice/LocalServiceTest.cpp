/*
 * Starts the local service as a separate process on a temporary directory and checks its HTTP
 * answers: credentials, the where filter, the configuration record, provoked failures and delays.
 * Fixture tests each get a fresh directory and process; they build a request, send it with a
 * blocking get() and compare status and JSON, with record() unpacking the configuration text. The
 * directory is the other way in: a test edits or removes the record file there while the service
 * runs. The last test works without the fixture, because its configuration file must be in place
 * before the service starts.
 */
#include "support/LocalServiceProcess.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

using fenx::test::LocalServiceProcess;

namespace {

// The tests hand the service no credentials, so this pair has to equal what it accepts on a fresh
// directory. A change on the service's side must be repeated here.
const QByteArray kAppId = "LocalFenxInitAppId000001-gzGzoHsz";
const QByteArray kAppKey = "LocalFenxInitAppKey00001";

// The X-LC-Sign value the SDKs send by default: md5(<ms> + key),<ms>, with ",master" for the master key.
QByteArray signOf(const QByteArray& key, qint64 ms, bool master = false)
{
    // The same digits go into the hash and, in clear, behind it, so the service can compute the
    // hash again. For ms 1000 and key "k" the value is md5("1000k") in hex, then ",1000"; the
    // master form appends ",master", which is not hashed.
    const QByteArray time = QByteArray::number(ms);
    return QCryptographicHash::hash(time + key, QCryptographicHash::Md5).toHex() + ',' + time +
           (master ? ",master" : "");
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A status of 0 means that no HTTP status arrived, as when the client gives up. json is empty
// unless the body is a JSON object, so plain text such as "ok" has to be read from body.
struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QJsonObject json;
    QByteArray body;
};

// Waits with the event loop running, so that network events of this thread are still handled; a
// plain sleep would hold them up.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class LocalServiceTest : public ::testing::Test {
protected:
    // A fatal failure here, also one inside start(), keeps googletest from running the test body,
    // so tests may rely on a running service.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        start();
    }

    // Also called by a test to restart the service. The directory stays the same, so the new
    // process finds the files the earlier one left.
    void start()
    {
        service = std::make_unique<LocalServiceProcess>(dir.path());
        QString problem;
        ASSERT_TRUE(service->start(&problem)) << problem.toStdString();
    }

    // The path is appended to the origin as it stands, so it must begin with a slash and have its
    // query already encoded. Without credentials neither header is set, which leaves a test free
    // to send its own.
    QNetworkRequest request(const QString& pathAndQuery, bool credentials = true) const
    {
        QNetworkRequest request(QUrl(service->origin() + pathAndQuery));
        if (credentials) {
            request.setRawHeader("X-LC-Id", kAppId);
            request.setRawHeader("X-LC-Key", kAppKey);
        }
        return request;
    }

    // Percent-encoding covers braces, quotes, spaces, "&" and "+", so the filter stays one query
    // value and callers can append "&name=value" after it. {"type": 1} becomes
    // %7B%22type%22%3A%201%7D.
    static QString whereQuery(const QByteArray& where)
    {
        return QStringLiteral("/1.1/classes/FenxInit?where=") +
               QString::fromLatin1(QUrl::toPercentEncoding(where));
    }

    // Turns the asynchronous request into a blocking call by running a local event loop until the
    // reply finishes. It sets no time limit of its own; a test that wants one puts it on the
    // request. HTTP error statuses come back as ordinary answers.
    Answer get(const QNetworkRequest& request)
    {
        QNetworkReply* reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.error = reply->error();
        answer.body = reply->readAll();
        answer.json = QJsonDocument::fromJson(answer.body).object();
        reply->deleteLater();
        return answer;
    }

    // Parses twice, since the record is JSON text held in a string member of the first result. An
    // empty object comes back both for no results and for text that is no JSON object.
    QJsonObject record(const Answer& answer) const
    {
        const QJsonArray results = answer.json.value(QStringLiteral("results")).toArray();
        if (results.isEmpty())
            return {};
        return QJsonDocument::fromJson(
                   results.first().toObject().value(QStringLiteral("InitJson")).toString().toUtf8())
            .object();
    }

    // Members are destroyed in reverse order, so the directory is removed only after the service
    // object that uses it is gone. Keep it declared first.
    QTemporaryDir dir;
    std::unique_ptr<LocalServiceProcess> service;
    QNetworkAccessManager network;
};

TEST_F(LocalServiceTest, FenxInitChecksTheApplicationIdAndKey)
{
    // An empty id or key means that the header is not sent at all, rather than sent empty.
    struct Case {
        const char* name;
        QByteArray id;
        QByteArray key;
        int status;
    };
    const Case cases[] = {
        {"no credentials", {}, {}, 401},
        {"wrong id", "LocalFenxInitAppId000001-xxxxxxxx", kAppKey, 401},
        {"wrong key", kAppId, "LocalFenxInitAppKey00002", 401},
        {"key as id", kAppKey, kAppId, 401},
        {"right", kAppId, kAppKey, 200},
    };
    for (const Case& c : cases) {
        QNetworkRequest r = request(whereQuery(R"({"type": 1})"), false);
        if (!c.id.isEmpty())
            r.setRawHeader("X-LC-Id", c.id);
        if (!c.key.isEmpty())
            r.setRawHeader("X-LC-Key", c.key);
        const Answer answer = get(r);
        EXPECT_EQ(answer.status, c.status) << c.name;
        if (c.status == 401) {
            // Compares the whole object, so the refusal must read the same whichever part was
            // wrong and carry no further member. The extra parentheses keep the macro from
            // splitting the braces at their commas.
            EXPECT_EQ(answer.json, (QJsonObject{{"code", 401}, {"error", "Unauthorized."}})) << c.name;
        }
    }
}

TEST_F(LocalServiceTest, SignedRequestsAreCheckedLikeKeys)
{
    const qint64 minute = 60 * 1000;
    struct Case {
        const char* name;
        QByteArray header; // X-LC-Sign or X-LC-Key
        QByteArray value;
        int status;
    };
    // The times are taken while the table is built, shortly before the requests go out. One minute
    // of age must pass and 20 minutes either way must not, which leaves the exact limit to the
    // service. Upper case changes only the hex digits of the hash, as the time has no letters.
    const Case cases[] = {
        {"signed now", "X-LC-Sign", signOf(kAppKey, nowMs()), 200},
        {"signed a minute ago", "X-LC-Sign", signOf(kAppKey, nowMs() - minute), 200},
        {"signed in upper case", "X-LC-Sign", signOf(kAppKey, nowMs()).toUpper(), 200},
        {"signed with another key", "X-LC-Sign", signOf("LocalFenxInitAppKey00002", nowMs()), 401},
        {"signed long ago", "X-LC-Sign", signOf(kAppKey, nowMs() - 20 * minute), 401},
        {"signed far ahead", "X-LC-Sign", signOf(kAppKey, nowMs() + 20 * minute), 401},
        {"signature without its time", "X-LC-Sign", signOf(kAppKey, nowMs()).split(',').first(), 401},
        {"time that is no number", "X-LC-Sign", signOf(kAppKey, nowMs()) + "x", 401},
        {"one part too many", "X-LC-Sign", signOf(kAppKey, nowMs()) + ",admin", 401},
        // The service has no master key, so neither form of it passes, whatever the key.
        {"master signature", "X-LC-Sign", signOf(kAppKey, nowMs(), true), 401},
        {"empty master signature", "X-LC-Sign", signOf("", nowMs(), true), 401},
        {"master key", "X-LC-Key", kAppKey + ",master", 401},
        {"empty master key", "X-LC-Key", ",master", 401},
    };
    for (const Case& c : cases) {
        // Built without credentials because the usual key header would otherwise go along and
        // could let a bad signature pass.
        QNetworkRequest r = request(whereQuery(R"({"type": 1})"), false);
        r.setRawHeader("X-LC-Id", kAppId);
        r.setRawHeader(c.header, c.value);
        EXPECT_EQ(get(r).status, c.status) << c.name;
    }
    // The signature is right but covers only time and key, not the application id, so the id has
    // to be checked by itself.
    QNetworkRequest otherApp = request(whereQuery(R"({"type": 1})"), false);
    otherApp.setRawHeader("X-LC-Id", "LocalFenxInitAppId000001-xxxxxxxx");
    otherApp.setRawHeader("X-LC-Sign", signOf(kAppKey, nowMs()));
    EXPECT_EQ(get(otherApp).status, 401);
}

TEST_F(LocalServiceTest, WhereMayBeFormEncoded)
{
    // "+" stands for a space, as URLSearchParams writes it; "%2B" is a plus.
    EXPECT_EQ(
        get(request("/1.1/classes/FenxInit?where=%7B%22type%22%3A+1%7D")).json["results"].toArray().size(),
        1);
    // Decodes to {"type":+1}, which is not JSON because a number may not begin with a plus. Were
    // "%2B" also turned into a space, the filter would be valid and the answer 200.
    EXPECT_EQ(get(request("/1.1/classes/FenxInit?where=%7B%22type%22%3A%2B1%7D")).status, 400);
}

TEST_F(LocalServiceTest, WhereSelectsByEveryGivenField)
{
    struct Case {
        const char* where; // nullptr: no where at all
        int status;
        int results;
    };
    // Numbers match by value, so 1.0 finds the record's 1, while the string "1" does not. An empty
    // filter and a missing one both select the object. "[1]" is valid JSON but no object, so it is
    // refused like broken text rather than matching nothing.
    const Case cases[] = {
        {R"({"type": 1})", 200, 1},
        {R"({"type":1.0})", 200, 1},
        {R"({"type": 2})", 200, 0},
        {R"({"type": "1"})", 200, 0},
        {R"({})", 200, 1},
        {nullptr, 200, 1},
        {R"({"type": 1, "objectId": "nope"})", 200, 0},
        {"not json", 400, 0},
        {"[1]", 400, 0},
    };
    for (const Case& c : cases) {
        const Answer answer =
            get(request(c.where ? whereQuery(c.where) : QStringLiteral("/1.1/classes/FenxInit")));
        const char* name = c.where ? c.where : "(none)";
        EXPECT_EQ(answer.status, c.status) << name;
        // The result count is compared only for accepted filters; for a 400 the table's 0 is just
        // a filler.
        if (c.status == 200) {
            EXPECT_EQ(answer.json.value("results").toArray().size(), c.results) << name;
        }
    }
}

TEST_F(LocalServiceTest, TheObjectCarriesTheRecordAndItsRestFields)
{
    const Answer answer = get(request(whereQuery(R"({"type": 1})")));
    const QJsonObject object = answer.json.value("results").toArray().first().toObject();
    EXPECT_EQ(object.value("type").toInt(), 1);
    EXPECT_EQ(object.value("objectId").toString().size(), 24);
    for (const char* time : {"createdAt", "updatedAt"})
        EXPECT_TRUE(object.value(time).toString().endsWith('Z')) << time;

    // The record text is pretty-printed; without its newlines it is still the same JSON.
    const QString text = object.value("InitJson").toString();
    EXPECT_TRUE(text.contains('\n'));
    const QJsonObject config = record(answer);
    // Raw newlines can stand only between JSON tokens, since one inside a string is written as an
    // escape. Removing them therefore leaves all values unchanged.
    EXPECT_EQ(QJsonDocument::fromJson(QString(text).remove('\n').toUtf8()).object(), config);

    // Names are matched letter for letter, "Porxy" included, so a respelling must be made on both
    // sides. Only presence is checked: a null or empty value passes.
    const QStringList topLevel{"AppVersionString",
                               "IOSAppVersionString",
                               "VersionExtraContent",
                               "MinAppVersionString",
                               "MinAppVersionContent",
                               "AppPackageAndroidUrl",
                               "IOSUrl",
                               "MacUrl",
                               "WindowsUrl",
                               "OfficialWebsite",
                               "ProjectID",
                               "ProjectServer",
                               "Porxy",
                               "ProxyUrlList",
                               "NetUrlList",
                               "SecurityProxyUrl",
                               "EnableSMS",
                               "EnableInviteCode",
                               "InvitePassCode",
                               "FenxCoinDayLimit",
                               "RandomACSize",
                               "DefaultNetResultSize",
                               "CommentLink",
                               "GPT4Fee",
                               "StreamFee",
                               "Gpt35StreamFee",
                               "Gpt4StreamFee",
                               "SystemMessageVersion",
                               "StreamUsedMaxTokenLimitGPT35",
                               "StreamUsedMaxTokenLimitGPT4",
                               "Announcement",
                               "NewFunctionList",
                               "NewOpenAiConfig",
                               "NetworkParam",
                               "LimitParam",
                               "AutoCodeParam"};
    for (const QString& key : topLevel)
        EXPECT_TRUE(config.contains(key)) << key.toStdString();
    const QMap<QString, QStringList> inner{
        {"NetworkParam",
         {"StreamRequestTimeOutMil", "StreamReceiveTimeOutMil", "LoadInviteDataMinDuration",
          "ChatUpdateHourDuration", "RequestLogLength", "ProxyUrlUpdateHourDuration", "ResendDelay",
          "FullCoinCheckHourDuration", "SecurityModeErrorSize", "SecurityModeDurationSec",
          "AutoSecurityModeLengthDay", "KeyUpdateHourDuration", "FetchAliOSSDataHourDuration"}},
        {"LimitParam",
         {"Gpt35TokenMaxLimit", "Gpt4TokenMaxLimit", "Gpt35TokenMinLimit", "Gpt4TokenMinLimit",
          "Gpt35BigDivide", "Gpt4BigDivide"}},
        {"AutoCodeParam",
         {"Gpt4AutoCodeStreamFee", "Gpt35AutoCodeStreamFee", "MaxToken", "Temperature", "AutoCodeExampleLink",
          "AutoCodeShareDayLimit", "ShareBottomCopy", "ShareTitleDefaultImageUrl",
          "LoadAutoCodeExampleMinDuration", "UserFeedBackHintTimes", "ShareBaseUrl", "EnableUserChange",
          "ChatItemPreviewHeight", "EnableGuild", "GuildImageUrl", "GuildShowTimes"}},
        {"NewOpenAiConfig", {"Temperature", "MaxToken", "MaxFenxCoinHintSize", "ContextSize"}},
        {"Announcement", {"Key", "Value", "PopTimes", "Platform", "ShowScene"}},
    };
    // A section that is missing or is no object reads as an empty one, so each of its keys is then
    // reported by name.
    for (auto it = inner.begin(); it != inner.end(); ++it) {
        const QJsonObject sub = config.value(it.key()).toObject();
        for (const QString& key : it.value())
            EXPECT_TRUE(sub.contains(key)) << it.key().toStdString() << "." << key.toStdString();
    }
    for (const QJsonValue& function : config.value("NewFunctionList").toArray()) {
        for (const char* key : {"Key", "EnablePercent", "EnablePlatform", "MinAppVersionString"})
            EXPECT_TRUE(function.toObject().contains(key)) << key;
    }

    // The proxies and the web search point back at the service itself.
    EXPECT_EQ(config.value("ProxyUrlList").toArray().first().toString(), service->origin());
    EXPECT_EQ(config.value("NetUrlList").toArray().first().toString(), service->origin());
    EXPECT_EQ(config.value("SecurityProxyUrl").toArray().first().toString(), service->origin() + "/security");
}

TEST_F(LocalServiceTest, TheRecordFileIsReadAgainForEveryRequest)
{
    QFile file(dir.filePath("FenxInit.json"));
    // Truncating drops the record already there, and closing the file below writes the new text
    // out before the request is sent.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A single member is enough to show that the service hands out the file as it is: the
    // comparison is with the whole record, so defaults merged in would fail it.
    file.write(R"({"Porxy": "http://edited"})");
    file.close();
    EXPECT_EQ(record(get(request(whereQuery(R"({"type": 1})")))), (QJsonObject{{"Porxy", "http://edited"}}));

    // An edited record survives a restart: the default is written only when the file is missing.
    service.reset();
    start();
    EXPECT_EQ(record(get(request(whereQuery(R"({"type": 1})")))), (QJsonObject{{"Porxy", "http://edited"}}));

    ASSERT_TRUE(QFile::remove(dir.filePath("FenxInit.json")));
    // With the file gone under a running service, the class counts as empty: a 200 without
    // results, neither an error nor the last record read.
    const Answer empty = get(request(whereQuery(R"({"type": 1})")));
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.json.value("results").toArray().isEmpty());
}

TEST_F(LocalServiceTest, FailsOnRequestWithTheRestErrorBody)
{
    // The failure can be asked for by header, as here, or by a query parameter of the same name,
    // as below.
    QNetworkRequest byHeader = request(whereQuery(R"({"type": 1})"));
    byHeader.setRawHeader("fenx-fail", "500");
    const Answer failed = get(byHeader);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.json.value("code").toInt(), 500);

    const Answer limited = get(request(whereQuery(R"({"type": 1})") + "&fenx-fail=429"));
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.json, (QJsonObject{{"code", 429}, {"error", "Too many requests."}}));

    // Credentials are not even looked at when a failure is asked for.
    EXPECT_EQ(get(request(whereQuery(R"({"type": 1})") + "&fenx-fail=503", false)).status, 503);
    EXPECT_EQ(get(request("/health?fenx-fail=502", false)).status, 502);
}

TEST_F(LocalServiceTest, DelayedAnswersArriveAndAbandonedOnesDoNotHurt)
{
    // get() waits for the reply however late it is, so this shows that the delay changes neither
    // status nor body.
    QNetworkRequest delayed = request("/health", false);
    delayed.setRawHeader("fenx-delay-ms", "100");
    const Answer answer = get(delayed);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "ok");

    // The client gives up before the answer is due; the service must drop it and keep serving.
    QNetworkRequest abandoned = request("/health?fenx-delay-ms=300", false);
    // The client cancels after 50 ms, well ahead of the 300 ms the answer is held back, and Qt
    // reports its own timeout as a cancelled operation.
    abandoned.setTransferTimeout(50);
    EXPECT_EQ(get(abandoned).error, QNetworkReply::OperationCanceledError);
    // Outlasts the delay: the answer falls due about 300 ms after sending, while this wait ends at
    // about 550 ms. The health check after it thus meets a service that has already been through
    // the moment of answering a closed connection.
    spin(500);
    EXPECT_EQ(get(request("/health", false)).status, 200);
}

TEST_F(LocalServiceTest, ThePicturesTheRecordNamesAreServed)
{
    const QJsonObject autoCode =
        record(get(request(whereQuery(R"({"type": 1})")))).value("AutoCodeParam").toObject();
    for (const char* key : {"GuildImageUrl", "ShareTitleDefaultImageUrl"}) {
        const QString address = autoCode.value(key).toString();
        ASSERT_TRUE(address.startsWith(service->origin())) << key;
        // request() puts the origin in front again, so it is cut off here; the assertion above
        // makes sure it was there. No credentials go along, so the pictures must be served without
        // them.
        const Answer picture = get(request(address.mid(service->origin().size()), false));
        EXPECT_EQ(picture.status, 200) << key;
        EXPECT_TRUE(picture.body.startsWith("<svg")) << key;
    }
}

TEST_F(LocalServiceTest, UnknownPathsAreNotFound)
{
    // The credentials are valid here, so the 404 is about the class name and not about access.
    EXPECT_EQ(get(request("/1.1/classes/Other")).status, 404);
    EXPECT_EQ(get(request("/nothing-here", false)).status, 404);
}

TEST(LocalServiceConfig, ConfigFileReplacesTheCredentials)
{
    QTemporaryDir dir;
    QFile config(dir.filePath("config.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // Names no application id, and the requests below still pass with kAppId: a setting left out
    // keeps its default.
    config.write(R"({"leanCloudAppKey": "AnotherKey", "leanCloudMasterKey": "LocalMasterKey"})");
    config.close();
    LocalServiceProcess service(dir.path());
    QString problem;
    ASSERT_TRUE(service.start(&problem)) << problem.toStdString();

    QNetworkAccessManager network;
    // Sends the value under the given header and returns the status alone. The reply is still
    // readable after deleteLater(), because it is deleted only once control is back in an event
    // loop.
    auto status = [&](const QByteArray& key, const QByteArray& header = "X-LC-Key") {
        QNetworkRequest r(QUrl(service.origin() + "/1.1/classes/FenxInit"));
        r.setRawHeader("X-LC-Id", kAppId);
        r.setRawHeader(header, key);
        QNetworkReply* reply = network.get(r);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    // The configured key replaces the default one instead of being accepted beside it.
    EXPECT_EQ(status(kAppKey), 401);
    EXPECT_EQ(status("AnotherKey"), 200);
    EXPECT_EQ(status(signOf("AnotherKey", nowMs()), "X-LC-Sign"), 200);
    // With a master key, both of its forms pass; the master key is no application key.
    EXPECT_EQ(status("LocalMasterKey,master"), 200);
    EXPECT_EQ(status(signOf("LocalMasterKey", nowMs(), true), "X-LC-Sign"), 200);
    // The ",master" marker decides which key a value is checked against. The master key without it
    // is compared with the application key and fails, and the application key with it is compared
    // with the master key and fails too, in plain and signed form alike.
    EXPECT_EQ(status("LocalMasterKey"), 401);
    EXPECT_EQ(status(signOf("LocalMasterKey", nowMs()), "X-LC-Sign"), 401);
    EXPECT_EQ(status("AnotherKey,master"), 401);
    EXPECT_EQ(status(signOf("AnotherKey", nowMs(), true), "X-LC-Sign"), 401);
}

} // namespace
