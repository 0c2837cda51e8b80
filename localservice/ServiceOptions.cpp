#include "ServiceOptions.h"

#include <QCommandLineParser>
#include <QStandardPaths>

namespace localservice {

std::optional<ServiceOptions> ServiceOptions::parse(const QStringList& arguments, QString* problem)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves the client's remote peers on loopback. <data>/FenxInit.json holds the remote configuration "
        "record (re-read on each request); <data>/config.json may override \"leanCloudAppId\" and "
        "\"leanCloudAppKey\" and set a \"leanCloudMasterKey\". Requests carry X-LC-Key or the signed "
        "X-LC-Sign. A request header or query item fenx-fail=<status> makes the answer fail with "
        "that status, fenx-delay-ms=<n> delays it.\n"
        "OpenAI-compatible /v1/chat/completions and /v1/completions (also under /security) accept the "
        "keys of <data>/keys.json; <data>/upstream.json {\"baseUrl\", \"apiKey\"} relays them to a real "
        "endpoint; each such request adds a line {\"path\", \"model\"} to <data>/requests.log. "
        "GET /search?q=&max_results= answers local results. Misbehaviour by key (keys.json \"mode\"), path "
        "prefix /mode/<modes>, query item or header fenx-mode: head-delay-ms=N, stall-ms=N, stall-after=K, "
        "drop-after=K, status=N, error=<code>, split=N|random:SEED, coalesce=N|all, crlf, nospace, comments, "
        "error-midstream[=K], event-delay-ms=N, usage, events=N.\n"
        "The backend (REST 1.4 wire format, project \"fenx-local\") answers under /v1/account, "
        "/v1/databases, /v1/functions and /v1/health, kept in <data>/backend.db; <data>/backend.json may "
        "override its settings. SMS codes are printed here.\n"
        "The object store takes PUT /<bucket>/<key> (or Host <bucket>.localhost or "
        "<bucket>.oss-<region>.aliyuncs.com) signed with the storage credentials "
        "of the Aliyun-OSS function (bucket \"fenx-local\"; backend.json "
        "\"ossCredentialSeconds\" "
        "sets their lifetime) and keeps the objects in <data>/objects; GET /share/<key> serves them."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 picks a free one."),
                                  QStringLiteral("N"), QStringLiteral("38080"));
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Folder of the service's data."),
                                  QStringLiteral("DIR"));
    parser.addOptions({port, host, data});
    parser.process(arguments);

    ServiceOptions options;
    bool ok = false;
    const uint portNumber = parser.value(port).toUInt(&ok);
    if (!ok || portNumber > 65535) {
        *problem = QStringLiteral("--port needs a number from 0 to 65535");
        return std::nullopt;
    }
    options.port = static_cast<quint16>(portNumber);
    options.host = parser.value(host);
    options.address = options.host == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost)
                                                                 : QHostAddress(options.host);
    if (options.address.isNull()) {
        *problem = QStringLiteral("--host needs an IP address or localhost");
        return std::nullopt;
    }
    options.dataDir = parser.isSet(data) ? parser.value(data)
                                         : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return options;
}

} // namespace localservice
