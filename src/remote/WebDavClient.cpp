/*
 * Works on one WebDAV folder with coroutines that report failures as text for the user. list(),
 * upload() and download() ask addressProblem() first, since request() puts the password into what
 * it builds; move() and remove() rely on upload() having asked. File names reach a URL only
 * through fileUrl(), which refuses unsafe ones. Answers held in memory go through readBounded
 * before webDavFailure() judges the status, while download() streams into a file under its own
 * byte count. An upload runs PUT, then MOVE, then DELETE if either fails.
 */
#include "remote/WebDavClient.h"

#include "remote/BoundedRead.h"
#include "util/SecretSafeUrl.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

namespace fenx {

namespace {

constexpr qint64 kMaxSmallAnswerBytes = 64 * 1024;
constexpr int kTotalMs = 10 * 60 * 1000;

const QByteArray kPropfindBody = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:resourcetype/><d:getcontentlength/><d:getlastmodified/>"
    "</d:prop></d:propfind>");

// The path must end in a slash because fileUrl() appends the name directly: without it, "/backup"
// and "a.json" would give "/backupa.json". An address that does not parse is returned invalid, for
// addressProblem() to report.
QUrl folderUrl(const QString& address)
{
    QUrl url(address.trimmed(), QUrl::StrictMode);
    if (url.isValid() && !url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

} // namespace

QString webDavFailure(QNetworkReply& reply, std::initializer_list<int> accepted)
{
    if (reply.error() == QNetworkReply::InsecureRedirectError ||
        reply.error() == QNetworkReply::TooManyRedirectsError)
        return QStringLiteral("服务器要求转到其他地址，为保护密码未跟随");
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return QStringLiteral("无法连接到云端服务器: ") + reply.errorString();
    const int code = status.toInt();
    if (std::find(accepted.begin(), accepted.end(), code) != accepted.end())
        return {};
    if (code == 401)
        return QStringLiteral("用户名或密码错误");
    if (code == 403)
        return QStringLiteral("没有访问该文件夹的权限");
    if (code >= 300 && code < 400)
        return QStringLiteral("服务器要求转到其他地址，为保护密码未跟随");
    return QStringLiteral("云端服务器返回错误 (HTTP %1)").arg(code);
}

WebDavClient::WebDavClient(QNetworkAccessManager& network, WebDavAccount account)
    : m_network(network)
    , m_account(std::move(account))
    , m_folder(folderUrl(m_account.folder))
{}

QString WebDavClient::addressProblem() const
{
    // fileUrl() changes only the path of a copy of this URL, so a query or fragment would be
    // carried into the address of each file. The credentials belong in the account, not in the
    // URL.
    if (!m_folder.isValid() || m_folder.host().isEmpty() || !m_folder.userInfo().isEmpty() ||
        m_folder.hasQuery() || m_folder.hasFragment())
        return QStringLiteral("云端地址无效，请填写完整的文件夹地址，如 https://dav.example.com/backup/");
    if (!maySendSecrets(m_folder))
        return insecureUrlError(m_folder);
    return {};
}

std::optional<QUrl> WebDavClient::fileUrl(const QString& name) const
{
    if (!isSafeWebDavName(name))
        return std::nullopt;
    // The name is encoded first, so "a b#1" becomes "a%20b%231" and cannot start a fragment.
    // StrictMode takes these escapes as they are; the default mode would encode the % again,
    // giving "%2520".
    QUrl url = m_folder;
    url.setPath(m_folder.path(QUrl::FullyEncoded) + QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QUrl::StrictMode);
    return url;
}

QNetworkRequest WebDavClient::request(const QUrl& url) const
{
    QNetworkRequest request = secretRequest(url, SecretRedirects::SameOrigin);
    request.setRawHeader("Authorization",
                         "Basic " +
                             (m_account.user + QLatin1Char(':') + m_account.password).toUtf8().toBase64());
    request.setTransferTimeout(kGapMs);
    // The network manager is shared by the whole run, so cookies are neither taken from its jar
    // nor put into it.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

QCoro::Task<WebDavList> WebDavClient::list()
{
    if (const QString problem = addressProblem(); !problem.isEmpty())
        co_return WebDavList{std::nullopt, problem};
    QNetworkRequest req = request(m_folder);
    req.setRawHeader("Depth", "1");
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
    std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(req, "PROPFIND", kPropfindBody));
    const BoundedBody body = co_await readBounded(reply.get(), {kMaxWebDavListingBytes, kGapMs, kTotalMs});
    if (!body.ok())
        co_return WebDavList{std::nullopt, body.failure};
    if (const QString failure = webDavFailure(*reply, {207}); !failure.isEmpty()) {
        const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A web server without WebDAV answers PROPFIND as an unknown or forbidden method.
        if (code == 200 || code == 404 || code == 405 || code == 501)
            co_return WebDavList{std::nullopt, QStringLiteral("该地址不是 WebDAV 文件夹")};
        co_return WebDavList{std::nullopt, failure};
    }
    auto entries = parseWebDavListing(body.bytes);
    if (!entries)
        co_return WebDavList{std::nullopt, QStringLiteral("该地址不是 WebDAV 文件夹")};
    co_return WebDavList{std::move(entries), {}};
}

QCoro::Task<WebDavOutcome> WebDavClient::simple(QByteArray verb, QNetworkRequest request)
{
    std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, verb));
    const BoundedBody body = co_await readBounded(reply.get(), {kMaxSmallAnswerBytes, kGapMs, kTotalMs});
    if (!body.ok())
        co_return WebDavOutcome{false, body.failure};
    const QString failure = webDavFailure(*reply, {200, 201, 204});
    co_return WebDavOutcome{failure.isEmpty(), failure};
}

// Not a coroutine: both URLs are read before simple() takes the request by value, so the
// references need not outlive the call.
QCoro::Task<WebDavOutcome> WebDavClient::move(const QUrl& from, const QUrl& to)
{
    QNetworkRequest req = request(from);
    req.setRawHeader("Destination", to.toEncoded());
    req.setRawHeader("Overwrite", "T");
    return simple(QByteArrayLiteral("MOVE"), req);
}

QCoro::Task<WebDavOutcome> WebDavClient::remove(const QUrl& url)
{
    return simple(QByteArrayLiteral("DELETE"), request(url));
}

QCoro::Task<WebDavOutcome> WebDavClient::upload(QString localPath, QString name,
                                                std::function<void(double share)> progress)
{
    if (const QString problem = addressProblem(); !problem.isEmpty())
        co_return WebDavOutcome{false, problem};
    // The part name must pass as well: a name of 251 characters is valid alone, but with ".part"
    // it has 256, over the limit of 255.
    const auto target = fileUrl(name);
    const auto part = fileUrl(name + QStringLiteral(".part"));
    if (!target || !part)
        co_return WebDavOutcome{false, QStringLiteral("备份文件名无效")};
    // Declared before the reply so that it is destroyed after it: the network manager reads from
    // this file while sending.
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        co_return WebDavOutcome{false, QStringLiteral("无法读取备份文件: ") + file.errorString()};

    QNetworkRequest req = request(*part);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    req.setHeader(QNetworkRequest::ContentLengthHeader, file.size());
    std::unique_ptr<QNetworkReply> reply(m_network.put(req, &file));
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(),
                         [progress](qint64 sent, qint64 total) {
                             if (total > 0)
                                 progress(double(sent) / double(total));
                         });
    const BoundedBody body = co_await readBounded(reply.get(), {kMaxSmallAnswerBytes, kGapMs, kTotalMs});
    // Judged while the reply still exists. The reply then goes before the file is closed, as it
    // may still be reading from it if the wait ended early.
    QString failure = body.ok() ? webDavFailure(*reply, {200, 201, 204}) : body.failure;
    reply.reset();
    file.close();
    if (failure.isEmpty()) {
        const WebDavOutcome moved = co_await move(*part, *target);
        if (moved.ok)
            co_return moved;
        failure = moved.failure;
    }
    // The older backups were never touched; only the part file may be left, and it goes if it can.
    static_cast<void>(co_await remove(*part));
    // The outcome of the DELETE is dropped, so the user hears what went wrong first.
    co_return WebDavOutcome{false, failure};
}

QCoro::Task<WebDavOutcome> WebDavClient::download(QString name, QString targetPath, qint64 maxBytes)
{
    if (const QString problem = addressProblem(); !problem.isEmpty())
        co_return WebDavOutcome{false, problem};
    const auto source = fileUrl(name);
    if (!source)
        co_return WebDavOutcome{false, QStringLiteral("备份文件名无效")};
    QFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        co_return WebDavOutcome{false, QStringLiteral("无法写入临时文件: ") + file.errorString()};

    std::unique_ptr<QNetworkReply> reply(m_network.get(request(*source)));
    QString failure;
    qint64 received = 0;
    // Runs on readyRead and once more after the end. The size is checked before writing, so the
    // file never grows past maxBytes, while exactly maxBytes is accepted. After a failure it does
    // nothing.
    auto take = [&] {
        if (!failure.isEmpty())
            return;
        const QByteArray bytes = reply->readAll();
        received += bytes.size();
        if (received > maxBytes) {
            failure = QStringLiteral("云端备份文件超过 %1 MB，已停止下载").arg(maxBytes / (1024 * 1024));
            // Queued because abort() emits finished at once and this may be running inside the
            // reply's own signal. With the reply as context, the call is dropped if the reply is
            // gone.
            QMetaObject::invokeMethod(
                reply.get(), [r = reply.get()] { r->abort(); }, Qt::QueuedConnection);
        } else if (file.write(bytes) != bytes.size()) {
            failure = QStringLiteral("无法写入临时文件: ") + file.errorString();
            QMetaObject::invokeMethod(
                reply.get(), [r = reply.get()] { r->abort(); }, Qt::QueuedConnection);
        }
    };
    {
        // Leaving the block disconnects take() before it is called by hand for the last bytes.
        QObject scope;
        QObject::connect(reply.get(), &QNetworkReply::readyRead, &scope, take);
        // A reply that has already finished will not signal again, and waiting for it would never
        // end.
        if (!reply->isFinished())
            co_await qCoro(reply.get(), &QNetworkReply::finished);
    }
    take();
    // A failure found by take() stands; otherwise the text for the abort it caused would replace
    // it. An error page is written to the file like other content and is removed with it below.
    if (failure.isEmpty())
        failure = webDavFailure(*reply, {200});
    // QFile buffers its writes, so a full disk may show only here.
    if (failure.isEmpty() && !file.flush())
        failure = QStringLiteral("无法写入临时文件: ") + file.errorString();
    file.close();
    if (!failure.isEmpty()) {
        QFile::remove(targetPath);
        co_return WebDavOutcome{false, failure};
    }
    co_return WebDavOutcome{true, {}};
}

} // namespace fenx
