/*
 * Starts a real local service process for a test and talks to it over raw HTTP. A test may first
 * put files into the temporary folder with writeData(), then calls start(), after which post(),
 * get() and chat() can reach the service's port; before that `service` is null. Answers come back
 * as RawResponse, and the free functions reduce a streamed one step by step: eventData() splits
 * the body into events, chunksOf() parses them, contentsOf() picks the text pieces out.
 */
#pragma once

#include "RawHttp.h"
#include "support/LocalServiceProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace fenx::test {

inline const QByteArray kLocalKey = "sk-local-test-key-0001";

// A chat completions body as the client sends it.
inline QByteArray chatBody(const QString& question,
                           const QString& model = QStringLiteral("gpt-3.5-turbo-0613"),
                           std::optional<bool> stream = true)
{
    QJsonObject body{{"model", model},
                     {"messages", QJsonArray{QJsonObject{{"role", "system"}, {"content", "你的名字叫zu"}},
                                             QJsonObject{{"role", "user"}, {"content", question}}}},
                     {"max_tokens", 2048},
                     {"temperature", 0.7},
                     {"top_p", 1},
                     {"frequency_penalty", 0},
                     {"presence_penalty", 0}};
    // Tests whether a value is present, not whether it is true: `false` writes "stream": false,
    // while std::nullopt leaves the field out.
    if (stream)
        body.insert("stream", *stream);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The JSON events of a stream, [DONE] left out.
inline QList<QJsonObject> chunksOf(const RawResponse& response)
{
    QList<QJsonObject> chunks;
    for (const QByteArray& data : eventData(response.body)) {
        if (data != "[DONE]")
            chunks.append(QJsonDocument::fromJson(data).object());
    }
    return chunks;
}

inline QStringList contentsOf(const RawResponse& response)
{
    QStringList contents;
    for (const QJsonObject& chunk : chunksOf(response)) {
        // A chunk with no choices, such as a usage or an error event, falls through as empty
        // objects and adds nothing. A delta that also carries a role is not counted as content.
        const QJsonObject delta = chunk["choices"].toArray().first().toObject()["delta"].toObject();
        if (delta.contains("content") && !delta.contains("role"))
            contents.append(delta["content"].toString());
    }
    return contents;
}

// The events with what differs between two answers (id, time) taken out.
inline QList<QJsonObject> comparable(QList<QJsonObject> chunks)
{
    for (QJsonObject& chunk : chunks) {
        chunk.remove("id");
        chunk.remove("created");
    }
    return chunks;
}

// One service on a free port with its data in a fresh folder; files written before start() are
// its data from the first request on.
class OpenAiServiceFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void writeData(const QString& name, const QByteArray& content)
    {
        // The file is flushed and closed when it goes out of scope, so the content is on disk once
        // this returns.
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    void start()
    {
        service = std::make_unique<LocalServiceProcess>(dir.path());
        QString problem;
        ASSERT_TRUE(service->start(&problem)) << problem.toStdString();
    }

    RawResponse post(const QByteArray& path, const QByteArray& body, const QByteArray& key = kLocalKey,
                     const QList<QByteArray>& headers = {})
    {
        RawClient client(service->port());
        QList<QByteArray> all = headers;
        // An empty key sends no Authorization header at all, which differs from sending a wrong
        // key.
        if (!key.isEmpty())
            all.append("Authorization: Bearer " + key);
        client.send("POST", path, all, body);
        return client.readToEnd();
    }

    RawResponse get(const QByteArray& path)
    {
        RawClient client(service->port());
        client.send("GET", path);
        return client.readToEnd();
    }

    RawResponse chat(const QString& question, const QByteArray& path = "/v1/chat/completions",
                     const QList<QByteArray>& headers = {})
    {
        return post(path, chatBody(question), kLocalKey, headers);
    }

    // Declared before `service` so that it is destroyed after it: the process object goes first,
    // then its data folder.
    QTemporaryDir dir;
    std::unique_ptr<LocalServiceProcess> service;
};

} // namespace fenx::test
