/*
 * Routes requests arriving at a scripted HTTP server to canned answers: function executions first,
 * then document lists, then PATCH updates, and 404 for the rest. The test fills functions and
 * documents, which are read afresh for each request, so a change takes effect from the next one.
 * Calls and update bodies are appended in order of arrival for the test to check afterwards.
 */
#pragma once

#include "support/ScriptedHttpServer.h"

#include <QMap>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace fenx::test {

// A backend whose functions and collections answer what each test says, recording what it was asked.
class FakeBackend {
public:
    FakeBackend()
    {
        server.setResponder([this](const ScriptedHttpServer::Request& request) {
            // Without its query, a list request still ends in "/documents".
            const QByteArray path = request.path.split('?').first();
            if (path.startsWith("/v1/functions/")) {
                // 14 is the length of "/v1/functions/". In "/v1/functions/abc/executions" the
                // suffix starts at 17, so mid(14, 3) gives "abc".
                const QString function = QString::fromUtf8(path.mid(14, path.indexOf("/executions") - 14));
                const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
                calls.append({function, QString::fromStdString(body.value("body", std::string()))});
                // The function's answer travels as a string inside the execution's JSON, so dump()
                // escapes it and the client has to parse twice. A function the test did not set
                // gets the fallback text with code 0.
                nlohmann::json execution{
                    {"$id", "e1"},
                    {"status", "completed"},
                    {"responseStatusCode", 200},
                    {"responseBody", functions.value(function, "{\"code\":0,\"message\":\"未知\"}")}};
                return ScriptedHttpServer::plainAnswer(201, QByteArray::fromStdString(execution.dump()));
            }
            if (path.endsWith("/documents")) {
                // The text is spliced in unescaped, so documents must hold a complete JSON array.
                const QByteArray answer = "{\"total\":1,\"documents\":" + documents + "}";
                return ScriptedHttpServer::plainAnswer(200, answer);
            }
            if (request.method == "PATCH") {
                updates.append(QString::fromUtf8(request.body));
                return ScriptedHttpServer::plainAnswer(200, "{\"$id\":\"d1\"}");
            }
            return ScriptedHttpServer::plainAnswer(404,
                                                   "{\"message\":\"no route\",\"code\":404,\"type\":\"x\"}");
        });
    }

    struct Call {
        QString function;
        QString data;
    };
    QStringList functionsCalled() const
    {
        QStringList names;
        for (const Call& call : calls)
            names << call.function;
        return names;
    }

    ScriptedHttpServer server;
    QMap<QString, std::string> functions; // function id → response text
    QByteArray documents = "[]";
    QList<Call> calls;
    QStringList updates;
};

} // namespace fenx::test
