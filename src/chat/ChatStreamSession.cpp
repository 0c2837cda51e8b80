#include "chat/ChatStreamSession.h"

#include "chat/ChatEventReader.h"
#include "chat/StreamMarkers.h"
#include "platform/Notifier.h"

#include "remote/Services.h"
#include "util/SecretSafeUrl.h"
#include <QCoro/QCoroSignal>
#include <QDebug>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace fenx {

namespace {

// An error answer is read to find out what failed; more than this is not an error body, and reading
// stops there.
constexpr qsizetype kErrorBodyLimit = 64 * 1024;

// An answer that arrives faster than it can be shown is read a slice per event-loop turn and at most
// kBytesPerFrame of it each kFrameMs: however fast the other side writes, neither reading a burst nor
// laying out the text it carries holds the program for a frame (an ordinary stream is a thousand times
// slower). The network is read no further ahead than kReadAheadBytes.
constexpr qint64 kBytesPerFrame = 256 * 1024;
constexpr int kFrameMs = 16;
constexpr qint64 kReadAheadBytes = 1024 * 1024;

} // namespace

ChatStreamSession::ChatStreamSession(Services& services, Request request, OnRead onRead, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_request(std::move(request))
    , m_onRead(std::move(onRead))
    , m_headTimer(services.platform.clock->timer(this))
    , m_gapTimer(services.platform.clock->timer(this))
    , m_totalTimer(services.platform.clock->timer(this))
{
    m_headTimer->setSingleShot(true);
    m_gapTimer->setSingleShot(true);
    m_totalTimer->setSingleShot(true);
    m_nextSlice.setSingleShot(true);
    connect(&m_nextSlice, &QTimer::timeout, this, &ChatStreamSession::readSlice);
    connect(m_headTimer, &ClockTimer::timeout, this, [this] {
        qWarning().noquote() << "chatStream: no response head within" << m_request.headTimeoutMs << "ms";
        end(markers::kContentEmpty);
        closeReply();
    });
    connect(m_gapTimer, &ClockTimer::timeout, this, [this] {
        qWarning().noquote() << "chatStream: nothing received for" << m_request.gapTimeoutMs << "ms";
        stop(markers::kConnectTimeout, QStringLiteral("网络不稳定，连接中断！"));
    });
    connect(m_totalTimer, &ClockTimer::timeout, this, [this] {
        qWarning().noquote() << "chatStream: the request took longer than" << m_request.totalTimeoutMs
                             << "ms";
        stop(markers::kConnectTimeout, QStringLiteral("回答时间过长，已停止接收！"));
    });
}

ChatStreamSession::~ChatStreamSession()
{
    closeReply();
}

QCoro::Task<QString> ChatStreamSession::run()
{
    QNetworkRequest request = secretRequest(m_request.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + m_request.key.toUtf8());
    request.setRawHeader("X-Accel-Buffering", "no");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_services.network.post(request, m_request.body);
    m_reply->setReadBufferSize(kReadAheadBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &ChatStreamSession::onHead);
    connect(m_reply, &QNetworkReply::readyRead, this, &ChatStreamSession::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &ChatStreamSession::onFinished);
    m_headTimer->start(m_request.headTimeoutMs);
    m_totalTimer->start(m_request.totalTimeoutMs);

    QPointer<ChatStreamSession> self(this);
    if (!m_result)
        co_await qCoro(this, &ChatStreamSession::ended);
    if (!self)
        co_return markers::kCancel;
    co_return *m_result;
}

void ChatStreamSession::cancel()
{
    // A reply that has ended while its last slices wait for their turns reports no abort.
    if (!m_result && (!m_headArrived || (m_reply && m_reply->isFinished()))) {
        end(markers::kCancel);
    }
    closeReply();
}

void ChatStreamSession::onHead()
{
    if (m_headArrived || !m_reply)
        return;
    m_headArrived = true;
    m_headTimer->stop();
    m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_gapTimer->start(m_request.gapTimeoutMs);
}

void ChatStreamSession::onReadyRead()
{
    // Reading takes its own turn; a slice already waiting reads what came as well.
    if (!m_nextSlice.isActive())
        scheduleSlice();
}

void ChatStreamSession::scheduleSlice()
{
    const bool spent = m_frame.isValid() && !m_frame.hasExpired(kFrameMs) && m_frameBytes >= kBytesPerFrame;
    m_nextSlice.start(spent ? int(kFrameMs - m_frame.elapsed()) : 0);
}

void ChatStreamSession::readSlice()
{
    if (!m_reply)
        return;
    onHead();
    if (m_status >= 400) {
        const QByteArray bytes = m_reply->readAll();
        if (m_result)
            return;
        m_gapTimer->start(m_request.gapTimeoutMs);
        if (!appendErrorBody(bytes)) {
            // What came is enough to tell what failed.
            endWithErrorBody();
            closeReply();
        }
        return;
    }
    const QByteArray bytes = m_reply->read(kSliceBytes);
    if (m_result)
        return;
    m_gapTimer->start(m_request.gapTimeoutMs);
    if (!m_frame.isValid() || m_frame.hasExpired(kFrameMs)) {
        m_frame.start();
        m_frameBytes = 0;
    }
    m_frameBytes += bytes.size();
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
    } else if (m_decoder.overflow() != ChatStreamDecoder::Overflow::None) {
        const QString reason = QStringLiteral("回答内容过长，已停止接收！");
        qWarning().noquote() << "chatStream: an event or the answer is past its bound";
        stop(markers::other(reason), reason);
    } else if (m_reply && m_reply->bytesAvailable() > 0) {
        scheduleSlice();
    } else if (m_reply && m_reply->isFinished()) {
        onFinished();
    }
}

void ChatStreamSession::stop(const QString& emptyMarker, const QString& notice)
{
    if (m_result)
        return;
    if (!m_headArrived) {
        end(markers::kContentEmpty);
    } else if (m_status >= 400) {
        endWithErrorBody();
    } else if (m_answer.isEmpty()) {
        end(emptyMarker);
    } else {
        // The text so far stays, as an answer the user cancelled, and the user is told why it ended.
        m_services.notify(Notifier::Kind::Error, notice);
        end(markers::kCancel);
    }
    closeReply();
}

void ChatStreamSession::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (m_result || !reply)
        return;
    const QNetworkReply::NetworkError error = reply->error();
    if (!m_headArrived && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        onHead();
    if (m_status >= 400) {
        appendErrorBody(reply->readAll());
        endWithErrorBody();
        return;
    }
    // What came before the end is read first, in its turns; the last slice comes back here.
    if (error != QNetworkReply::OperationCanceledError && reply->bytesAvailable() > 0) {
        if (!m_nextSlice.isActive())
            scheduleSlice();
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
    // The connection closed while the answer was arriving: closed by the user's cancel or by the other
    // side (the program's own closes on a time-out or a bound have ended the answer already).
    if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::RemoteHostClosedError) {
        if (error == QNetworkReply::RemoteHostClosedError && m_answer.isEmpty()) {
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

bool ChatStreamSession::appendErrorBody(const QByteArray& bytes)
{
    const qsizetype room = kErrorBodyLimit - m_errorBody.size();
    m_errorBody += bytes.left(room);
    return bytes.size() <= room;
}

void ChatStreamSession::endWithErrorBody()
{
    qWarning().noquote() << "chatStream: HTTP" << m_status << QString::fromUtf8(m_errorBody.left(2000));
    end(outcomeOfErrorBody());
}

QString ChatStreamSession::outcomeOfErrorBody() const
{
    if (ChatEventReader().read(m_errorBody).kind == ChatEventContent::Kind::Error)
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
    m_headTimer->stop();
    m_gapTimer->stop();
    m_totalTimer->stop();
    m_nextSlice.stop();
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
