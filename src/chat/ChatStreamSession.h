#pragma once

#include "chat/ChatStreamDecoder.h"
#include "platform/Clock.h"
#include "remote/GlobalRemoteConfig.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkReply;

namespace fenx {

class Services;

// One streamed chat completion request on the wire: posts the body, waits for the response head,
// reads the event stream with a time-out between reads and one on the whole request, and ends with the
// answer text or a marker. An error answer's body is read under the same time-outs, up to a bound.
// Shared by the chat client and the AutoCode client, which differ only in what they send.
class ChatStreamSession final : public QObject {
    Q_OBJECT
public:
    struct Request {
        QUrl url;
        QString key;
        QByteArray body;
        int headTimeoutMs = NetworkParam{}.streamRequestTimeOutMil;
        int gapTimeoutMs = NetworkParam{}.streamReceiveTimeOutMil;
        int totalTimeoutMs = NetworkParam{}.streamTotalTimeOutMil;
    };
    // Called after every read that did not end the answer with a failure: the text it added (maybe
    // empty) and the answer so far. A burst is read in slices, each in its own event-loop turn.
    using OnRead = std::function<void(const QString& piece, const QString& answer)>;
    // The most of the stream one read takes (the rest waits for the next turn of the event loop).
    static constexpr qint64 kSliceBytes = 64 * 1024;

    ChatStreamSession(Services& services, Request request, OnRead onRead, QObject* parent = nullptr);
    ~ChatStreamSession() override;

    // Sends the request and waits for its end: the answer text (possibly empty) or a marker.
    // Never throws for a failure of the request.
    QCoro::Task<QString> run();
    // Closes the connection: an answer in progress ends as cancelled.
    void cancel();

    const QString& answer() const { return m_answer; }

signals:
    void ended();

private:
    void onHead();
    void onReadyRead();
    void scheduleSlice();
    void readSlice();
    void onFinished();
    void stop(const QString& emptyMarker, const QString& notice);
    bool appendErrorBody(const QByteArray& bytes);
    void endWithErrorBody();
    void end(const QString& result);
    void closeReply();
    QString outcomeOfErrorBody() const;

    Services& m_services;
    Request m_request;
    OnRead m_onRead;
    QPointer<QNetworkReply> m_reply;
    // The time-outs count the run's clock; the slices pace frames and keep real time.
    ClockTimer* m_headTimer;
    ClockTimer* m_gapTimer;
    ClockTimer* m_totalTimer;
    QTimer m_nextSlice;
    QElapsedTimer m_frame;
    qint64 m_frameBytes = 0;
    ChatStreamDecoder m_decoder;
    QString m_answer;
    bool m_headArrived = false;
    int m_status = 0;
    QByteArray m_errorBody;
    std::optional<QString> m_result;
};

} // namespace fenx
