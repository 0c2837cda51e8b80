/*
 * Gives backend tests a service process of their own and short helpers for talking to it. start()
 * must have succeeded before call() is used, because call() takes the port from the running
 * service. signUp(), signIn() and the tests go through call(), and the value signIn() returns is
 * passed back to it as the session. GoogleTest builds a new fixture object for each test, so
 * folder and process are not shared.
 */
#pragma once

#include "RawHttp.h"
#include "support/LocalServiceProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace fenx::test {

// One service on a free port with a fresh data folder, spoken to as the backend's client does:
// project header, JSON bodies, the session credential echoed in X-Fallback-Cookies.
class BackendFixture : public ::testing::Test {
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs without a
    // usable folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void writeData(const QString& name, const QByteArray& content)
    {
        // The file is closed and flushed when this object goes out of scope, so the full content
        // is on disk once the helper returns. An existing file is replaced.
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    void start()
    {
        // Drops a previous process object before the next one is created on the same folder. This
        // is what lets a test call start() twice to restart the service.
        service.reset();
        service = std::make_unique<LocalServiceProcess>(dir.path());
        QString problem;
        ASSERT_TRUE(service->start(&problem)) << problem.toStdString();
    }

    RawResponse call(const QByteArray& method, const QByteArray& path, const QJsonObject& body = {},
                     const QByteArray& session = {}, const QByteArray& project = "fenx-local")
    {
        // A new client for each request reads the port again, so calls keep working after a
        // restart on another port.
        RawClient client(service->port());
        QList<QByteArray> headers{"X-Appwrite-Response-Format: 1.4.0"};
        if (!project.isEmpty())
            headers.append("X-Appwrite-Project: " + project);
        if (!session.isEmpty())
            headers.append("X-Fallback-Cookies: " + session);
        // GET goes out without a body. Other methods always carry JSON, which is "{}" when no body
        // was given, as with DELETE.
        client.send(method, path, headers,
                    method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
        return client.readToEnd();
    }

    // Creates the account of a phone number as the client does; its id.
    QString signUp(const QString& phone, const QString& password = QStringLiteral("secret-123"))
    {
        const RawResponse created = call("POST", "/v1/account",
                                         {{"userId", "unique()"},
                                          {"email", phone + QStringLiteral("$@fenx.local")},
                                          {"password", password},
                                          {"name", phone}});
        // ASSERT_ macros need a function returning void, so this is an EXPECT_. After a failure
        // the test goes on, with an empty id if the answer has none.
        EXPECT_EQ(created.status, 201) << created.body.toStdString();
        return created.json()["$id"].toString();
    }

    // Signs in and answers the X-Fallback-Cookies value.
    QByteArray signIn(const QString& phone, const QString& password = QStringLiteral("secret-123"))
    {
        const RawResponse session =
            call("POST", "/v1/account/sessions/email",
                 {{"email", phone + QStringLiteral("$@fenx.local")}, {"password", password}});
        EXPECT_EQ(session.status, 201) << session.body.toStdString();
        return session.header("x-fallback-cookies");
    }

    // Numbers the queries from 0 with encoded brackets: two queries give
    // "?queries%5B0%5D=...&queries%5B1%5D=...". Without queries the bare path is returned.
    static QByteArray documentsPath(const QByteArray& collection, const QStringList& queries)
    {
        QByteArray path = "/v1/databases/TEST_DATABASE_ID/collections/" + collection + "/documents";
        for (int i = 0; i < queries.size(); ++i)
            path += (i == 0 ? "?" : "&") + QByteArray("queries%5B") + QByteArray::number(i) +
                    "%5D=" + QUrl::toPercentEncoding(queries[i]);
        return path;
    }

    // The status must appear twice, as the HTTP status and as "code" in the body. The message only
    // has to be non-empty, so its wording may change freely.
    static void expectError(const RawResponse& response, int status, const char* type)
    {
        EXPECT_EQ(response.status, status) << response.body.toStdString();
        const QJsonObject body = response.json();
        EXPECT_EQ(body["code"].toInt(), status);
        EXPECT_EQ(body["type"].toString(), QLatin1String(type));
        EXPECT_FALSE(body["message"].toString().isEmpty());
        EXPECT_EQ(body["version"].toString(), QStringLiteral("1.4.13"));
    }

    // Declared before service because members are destroyed in reverse order: the process object
    // goes first, then the folder it works in is removed.
    QTemporaryDir dir;
    std::unique_ptr<LocalServiceProcess> service;
};

} // namespace fenx::test
