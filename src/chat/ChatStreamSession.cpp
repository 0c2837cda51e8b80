#include "chat/ChatStreamSession.h"

#include "chat/ChatEventReader.h"
#include "chat/StreamMarkers.h"
#include "platform/Notifier.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace fenx {

namespace {

// An error answer is read whole to find out what failed; more than this is not an error body.
constexpr qsizetype kErrorBodyLimit = 64 * 1024;

} // namespace

ChatStreamSession::ChatStreamSession(QNetworkAccessManager& network, Request request, OnRead onRead,
                                     QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_request(std::move(request))
    , m_onRead(std::move(onRead))
{
    m_headTimer.setSingleShot(true);
    m_gapTimer.setSingleShot(true);
    connect(&m_headTimer, &QTimer::timeout, this, [this] {
        qWarning().noquote() << "chatStream: no response head within" << m_request.headTimeoutMs << "ms";
        end(markers::kContentEmpty);
        closeReply();
    });
    connect(&m_gapTimer, &QTimer::timeout, this, &ChatStreamSession::onGapTimeout);
}

ChatStreamSession::~ChatStreamSession()
{
    closeReply();
}

QCoro::Task<QString> ChatStreamSession::run()
{
    QNetworkRequest request(m_request.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + m_request.key.toUtf8());
    request.setRawHeader("X-Accel-Buffering", "no");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network.post(request, m_request.body);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ChatStreamSession::onHead);
    connect(m_reply, &QNetworkReply::readyRead, this, &ChatStreamSession::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ChatStreamSession::onFinished);
    m_headTimer.start(m_request.headTimeoutMs);

    QPointer<ChatStreamSession> self(this);
    if (!m_result)
        co_await qCoro(this, &ChatStreamSession::ended);
    if (!self)
        co_return markers::kCancel;
    co_return *m_result;
}

void ChatStreamSession::cancel()
{
    if (!m_result && !m_headArrived) {
        end(markers::kCancel);
    }
    closeReply();
}

void ChatStreamSession::onHead()
{
    if (m_headArrived || !m_reply)
        return;
    m_headArrived = true;
    m_headTimer.stop();
    m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_status < 400)
        m_gapTimer.start(m_request.gapTimeoutMs);
}

void ChatStreamSession::onReadyRead()
{
    if (!m_reply)
        return;
    onHead();
    const QByteArray bytes = m_reply->readAll();
    if (m_result)
        return;
    if (m_status >= 400) {
        if (m_errorBody.size() < kErrorBodyLimit)
            m_errorBody += bytes.left(kErrorBodyLimit - m_errorBody.size());
        return;
    }
    m_gapTimer.start(m_request.gapTimeoutMs);
    const QString piece = m_decoder.feed(bytes);
    m_answer += piece;
    if (const auto& error = m_decoder.errorMarker()) {
        end(*error);
        closeReply();
        return;
    }
    if (m_onRead)
        m_onRead(piece, m_answer);
    if (m_decoder.done()) {
        qDebug() << "chatStream done";
        end(m_answer);
        closeReply();
    }
}

void ChatStreamSession::onGapTimeout()
{
    if (m_result)
        return;
    m_endMarker = m_answer.isEmpty() ? markers::kConnectTimeout : markers::kCancel;
    qWarning().noquote() << "chatStream: nothing received for" << m_request.gapTimeoutMs
                         << "ms:" << *m_endMarker;
    closeReply();
}

void ChatStreamSession::onFinished()
{
    m_headTimer.stop();
    m_gapTimer.stop();
    QNetworkReply* reply = m_reply;
    if (m_result || !reply)
        return;
    const QNetworkReply::NetworkError error = reply->error();
    if (!m_headArrived && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        onHead();
    if (m_status >= 400) {
        m_errorBody += reply->readAll().left(kErrorBodyLimit);
        qWarning().noquote() << "chatStream: HTTP" << m_status << QString::fromUtf8(m_errorBody.left(2000));
        end(outcomeOfErrorBody());
        return;
    }
    if (!m_headArrived) {
        // Refused, reset, timed out or closed before the head: nothing was received.
        qWarning().noquote() << "chatStream: request failed:" << reply->errorString();
        end(markers::kContentEmpty);
        return;
    }
    if (error == QNetworkReply::NoError) {
        const QString piece = m_decoder.finish();
        m_answer += piece;
        if (const auto& streamError = m_decoder.errorMarker()) {
            end(*streamError);
            return;
        }
        if (!piece.isEmpty() && m_onRead)
            m_onRead(piece, m_answer);
        qDebug() << "chatStream done";
        end(m_answer);
        return;
    }
    qWarning().noquote() << "chatStream: stream error:" << reply->errorString();
    // The connection closed while the answer was arriving: closed by us on a time-out, by the user's
    // cancel, or by the other side.
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::RemoteHostClosedError) {
        if (m_endMarker) {
            if (*m_endMarker == markers::kCancel)
                notifyUser(Notifier::Kind::Error, QStringLiteral("网络不稳定，连接中断！"));
            end(*m_endMarker);
        } else if (error == QNetworkReply::RemoteHostClosedError && m_answer.isEmpty()) {
            // Cut by the other side before any text came. Qt reports such a cut either as a close or as
            // the end of the stream; both are an empty answer (resent, then reported), not a cancel, which
            // would keep the empty answer as the reply.
            end(markers::kContentEmpty);
        } else {
            end(markers::kCancel);
        }
        return;
    }
    end(markers::other(reply->errorString()));
}

QString ChatStreamSession::outcomeOfErrorBody() const
{
    if (readChatEvent(m_errorBody).kind == ChatEventContent::Kind::Error)
        return ChatStreamDecoder::markerForError(QString::fromUtf8(m_errorBody));
    // A refused key answered without an OpenAI error body (some proxies).
    if (m_status == 401)
        return markers::kInvalidApiKey;
    // Any other error status is a request that got no answer.
    return markers::kContentEmpty;
}

void ChatStreamSession::end(const QString& result)
{
    if (m_result)
        return;
    m_result = result;
    m_headTimer.stop();
    m_gapTimer.stop();
    emit ended();
}

void ChatStreamSession::closeReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
    m_reply = nullptr;
}

} // namespace fenx
