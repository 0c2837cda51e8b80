#include "OpenAiRoutes.h"

#include "ApiRequest.h"
#include "AutoCodeResponder.h"
#include "ChatEvents.h"
#include "ChatRequest.h"
#include "HttpConnection.h"
#include "LocalResponder.h"
#include "LocalSearch.h"
#include "OpenAiBodies.h"
#include "OpenAiErrors.h"
#include "RequestModes.h"
#include "UpstreamRelay.h"
#include "WritePlan.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>

namespace localservice {

namespace {

enum class Route { None, Chat, Completion, Search };

// Method and path must both match exactly, so a GET of /v1/chat/completions gives None. answer()
// calls this again on the same request and therefore gets the same route.
Route routeOf(const ApiRequest& request)
{
    if (request.method == "POST" && request.path == QLatin1String("/v1/chat/completions"))
        return Route::Chat;
    if (request.method == "POST" && request.path == QLatin1String("/v1/completions"))
        return Route::Completion;
    if (request.method == "GET" && request.path == QLatin1String("/search"))
        return Route::Search;
    return Route::None;
}

// The model named in the body, for error texts that mention it.
QString modelOf(const QByteArray& body)
{
    // parse() needs a place for its error answer, which has no use here: a body it refuses just
    // leaves the model name empty.
    HttpAnswer ignored;
    const auto request = CompletionRequest::parse(body, &ignored);
    return request ? request->model : QString();
}

// One line per chat or completion request in <data>/requests.log, so a test can see which model a client
// asked this instance for. The key is never written.
void logRequest(const QString& dataDir, const ApiRequest& request)
{
    QFile log(dataDir + QStringLiteral("/requests.log"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QJsonObject line{{QStringLiteral("path"), request.path},
                           {QStringLiteral("model"), modelOf(request.body)}};
    log.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

// A whole answer has no events to pause or cut between: a stall holds all of it back, and a drop cuts
// the connection before any of it, as a server that hangs or fails before answering would.
void answerWhole(const RequestModes& modes, HttpConnection* connection, const HttpAnswer& answer)
{
    // The answer is captured by value because chat() and completion() pass a temporary that is
    // gone once they return. Only the presence of dropAfter counts here, so drop-after=0 and
    // drop-after=50 both cut the connection.
    connection->after(modes.stallMs, [connection, answer, drop = modes.dropAfter.has_value()] {
        if (drop)
            connection->cut();
        else
            connection->answer(answer);
    });
}

} // namespace

// m_keys is built from m_dataDir, not from the parameter, which has been moved from by then. This
// relies on m_dataDir being declared before m_keys in the class.
OpenAiRoutes::OpenAiRoutes(QString dataDir, std::function<QString()> serviceOrigin)
    : m_dataDir(std::move(dataDir))
    , m_serviceOrigin(std::move(serviceOrigin))
    , m_keys(m_dataDir)
{}

bool OpenAiRoutes::ensureData(QString* problem) const
{
    return m_keys.ensureFile(problem);
}

bool OpenAiRoutes::handle(const QHttpServerRequest& httpRequest, QTcpSocket* socket)
{
    const ApiRequest request = ApiRequest::of(httpRequest);
    const Route route = routeOf(request);
    if (route == Route::None)
        return false;
    auto* connection = new HttpConnection(socket, request.closeAfterAnswer());

    QString problem;
    QStringList modeTexts;
    bool keyAccepted = false;
    if (route != Route::Search) {
        logRequest(m_dataDir, request);
        const std::optional<QString> keyModes = m_keys.modesOf(request.bearerKey(), &problem);
        if (!problem.isEmpty()) {
            connection->answer(HttpAnswer::text(500, problem.toUtf8()));
            return true;
        }
        keyAccepted = keyModes.has_value();
        if (keyModes)
            modeTexts.append(*keyModes);
    }
    modeTexts += request.modeTexts;
    const std::optional<RequestModes> modes = RequestModes::parse(modeTexts, &problem);
    if (!modes) {
        connection->answer(HttpAnswer::text(400, problem.toUtf8()));
        return true;
    }
    connection->after(modes->headDelayMs, [this, request, modes = *modes, keyAccepted, connection] {
        answer(request, modes, keyAccepted, connection);
    });
    return true;
}

void OpenAiRoutes::answer(const ApiRequest& request, const RequestModes& modes, bool keyAccepted,
                          HttpConnection* connection)
{
    const QString key = request.bearerKey();
    // Tested before the route and the key, so status=503 also applies to a search and to a request
    // with a refused key.
    if (modes.status) {
        connection->answer(openai::forStatus(*modes.status, key, modelOf(request.body)));
        return;
    }
    if (routeOf(request) == Route::Search) {
        search(request, connection);
        return;
    }
    // Comes before the key check, so a request with any key can ask for insufficient_quota. The
    // dereference relies on setError() in RequestModes.cpp admitting only codes that byCode()
    // knows; a new code has to be added in both places.
    if (!modes.error.isEmpty()) {
        connection->answer(*openai::byCode(modes.error, key));
        return;
    }
    if (!keyAccepted) {
        connection->answer(openai::invalidApiKey(key));
        return;
    }

    QString problem;
    // There are three outcomes: a problem gives a 500, an upstream relays the request, and neither
    // of them means the local responder answers.
    const std::optional<Upstream> upstream = Upstream::load(m_dataDir, &problem);
    if (!problem.isEmpty()) {
        connection->answer(HttpAnswer::text(500, problem.toUtf8()));
    } else if (upstream) {
        // The modes are not handed on, so stalls, splits and the other stream modes have no effect
        // on a relayed answer.
        UpstreamRelay::start(m_network, *upstream, request, connection);
    } else if (routeOf(request) == Route::Chat) {
        chat(request, modes, connection);
    } else {
        completion(request, modes, connection);
    }
}

void OpenAiRoutes::chat(const ApiRequest& request, const RequestModes& modes, HttpConnection* connection)
{
    HttpAnswer error;
    const std::optional<ChatRequest> chat = ChatRequest::parse(request.body, &error);
    if (!chat) {
        connection->answer(error);
        return;
    }
    // A prompt that exactly fills the context passes: with a limit of 4096, 4096 tokens are
    // answered and 4097 are refused.
    if (const int limit = contextLimit(chat->model); chat->promptTokens > limit) {
        connection->answer(openai::contextLengthExceeded(limit, chat->promptTokens));
        return;
    }

    const QString answer = autocode::isAutoCodeRequest(chat->systemMessage)
                               ? autocode::answer(chat->question, chat->answers)
                               : responder::chatAnswer(chat->question, chat->systemMessage);
    // An events mode wins over a count asked for in the question, even events=0, because the test
    // is whether the optional is set.
    const QStringList pieces = responder::contentPieces(
        answer, modes.events ? modes.events : responder::eventsAskedIn(chat->question));
    // The whole answer and the token count are both taken from the joined pieces, so they describe
    // the same text that a stream would send.
    const QString content = pieces.join(QString());
    const openai::Usage usage{chat->promptTokens, responder::tokens(content)};
    const openai::AnswerHead head = openai::AnswerHead::make("chatcmpl-", chat->model);
    if (!chat->stream) {
        answerWhole(
            modes, connection,
            HttpAnswer{200, "application/json; charset=utf-8", openai::chatCompletion(head, content, usage)});
        return;
    }
    // A copy, because usage can also be asked for by the request body; either source is enough to
    // turn it on.
    RequestModes streamModes = modes;
    streamModes.usage = modes.usage || chat->includeUsage;
    connection->writeHead(200, "text/event-stream");
    connection->play(planWrites(chatEvents(head, pieces, usage, streamModes), streamModes));
}

void OpenAiRoutes::completion(const ApiRequest& request, const RequestModes& modes,
                              HttpConnection* connection)
{
    HttpAnswer error;
    const std::optional<CompletionRequest> completion = CompletionRequest::parse(request.body, &error);
    if (!completion) {
        connection->answer(error);
        return;
    }
    // The legacy completion is sent whole, so of the modes passed in only the stall and the drop
    // matter here.
    const QString text = responder::completionText(completion->prompt);
    const openai::Usage usage{responder::tokens(completion->prompt), responder::tokens(text)};
    answerWhole(modes, connection,
                HttpAnswer{200, "application/json; charset=utf-8",
                           openai::textCompletion(openai::AnswerHead::make("cmpl-", completion->model), text,
                                                  usage)});
}

void OpenAiRoutes::search(const ApiRequest& request, HttpConnection* connection)
{
    // The origin is asked for at each search, not stored at construction, so the results carry the
    // value that holds at that moment.
    connection->answer(HttpAnswer{
        200, "application/json; charset=utf-8",
        localSearchResults(request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                           request.query.queryItemValue(QStringLiteral("max_results")), m_serviceOrigin())});
}

} // namespace localservice
