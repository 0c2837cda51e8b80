#pragma once

#include <QByteArray>
#include <QString>

namespace localservice::openai {

// What every chunk of one answer repeats.
struct AnswerHead {
    QString id; // "chatcmpl-…" or "cmpl-…"
    qint64 created = 0;
    QString model;

    // A new head for the current time with a random id after `idPrefix`.
    static AnswerHead make(const char* idPrefix, const QString& model);
};

struct Usage {
    qsizetype promptTokens = 0;
    qsizetype completionTokens = 0;
};

// The data of the stream's events ("object": "chat.completion.chunk").
QByteArray roleChunk(const AnswerHead& head);
QByteArray contentChunk(const AnswerHead& head, const QString& content);
QByteArray finalChunk(const AnswerHead& head);
QByteArray usageChunk(const AnswerHead& head, const Usage& usage);

// Whole answers, as the service writes them.
QByteArray chatCompletion(const AnswerHead& head, const QString& content, const Usage& usage);
QByteArray textCompletion(const AnswerHead& head, const QString& text, const Usage& usage);

} // namespace localservice::openai
