/*
 * Starts chromedriver as a child process and drives a browser through its HTTP interface. The
 * process object must be started first, since its base address is known only once the driver has
 * announced its port; a session is then opened on that address. Session commands go through
 * command(), which adds the session's path, to send(), which blocks until the reply is there and
 * turns every kind of failure into a WebDriverError. The session should go before the process,
 * because its destructor still talks to the driver.
 */
#include "WebDriverClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace fenx::test {

namespace {

// The key under which the protocol hands out element references.
const std::string kElementKey = "element-6066-11e4-a52e-4f735466cecf";
// A command that waits for a page load or a browser start may take seconds, never a minute.
constexpr int kCommandTimeoutMs = 60000;
// One budget for the whole start, shared by all the waits for output.
constexpr int kDriverStartTimeoutMs = 30000;

std::string toStd(const QString& text)
{
    return text.toStdString();
}

} // namespace

ChromeDriverProcess::ChromeDriverProcess(const QString& program)
{
    m_process.setProgram(program);
    // Port 0: the driver takes a free port and announces it, so two runs never race for one port.
    m_process.setArguments({QStringLiteral("--port=0")});
    // Error output goes straight to the test's own, which leaves standard output to be searched
    // for the port.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

ChromeDriverProcess::~ChromeDriverProcess()
{
    stop();
}

// After a failed wait for the port the process may still be running; stop() or the destructor ends
// it.
bool ChromeDriverProcess::start(QString* problem)
{
    m_process.start();
    if (!m_process.waitForStarted()) {
        *problem = m_process.errorString();
        return false;
    }
    static const QRegularExpression announced(QStringLiteral("started successfully on port (\\d+)"));
    const QDeadlineTimer deadline(kDriverStartTimeoutMs);
    QString output;
    while (!deadline.hasExpired()) {
        // Waits only when no whole line is buffered. A false result means that the time is up or
        // the process has ended, and in both cases no announcement can be expected.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        // Takes whole lines only, so a port number cut in two by a read is never matched halfway.
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine());
            // Kept for the error message, where the driver's own words explain the failure.
            output += line;
            const auto match = announced.match(line);
            if (match.hasMatch()) {
                m_baseUrl = QUrl(QStringLiteral("http://127.0.0.1:") + match.captured(1));
                return true;
            }
        }
    }
    *problem = QStringLiteral("chromedriver did not start: ") + output;
    return false;
}

// Can be called again, or before start(): a process that isn't running is left alone. One that
// doesn't end within five seconds of being asked is killed.
void ChromeDriverProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

WebDriverSession::WebDriverSession(const QUrl& driverUrl, const nlohmann::json& capabilities)
    : m_driverUrl(driverUrl)
{
    // The driver listens on the loopback; a proxy from the environment must not stand in between.
    m_network.setProxy(QNetworkProxy::NoProxy);
    nlohmann::json request;
    request["capabilities"]["alwaysMatch"] = capabilities;
    // Uses send() directly, as there is no session id for command() to put into the path yet.
    const nlohmann::json value = send("POST", QStringLiteral("/session"), request);
    if (!value.contains("sessionId") || !value["sessionId"].is_string())
        throw WebDriverError("the new session has no id: " + value.dump());
    m_sessionId = QString::fromStdString(value["sessionId"].get<std::string>());
}

WebDriverSession::~WebDriverSession()
{
    // An exception leaving a destructor would end the test program, so a failed goodbye is
    // swallowed.
    try {
        send("DELETE", QStringLiteral("/session/") + m_sessionId, nullptr);
    } catch (const WebDriverError&) {
        // The driver is stopped next, which takes its browser along.
    }
}

void WebDriverSession::navigateTo(const QString& url)
{
    nlohmann::json body;
    body["url"] = toStd(url);
    command("POST", QStringLiteral("/url"), body);
}

// A missing element comes back as a driver error, which send() throws. The check below is for a
// successful answer of an unexpected shape.
QString WebDriverSession::findElement(const QString& strategy, const QString& selector)
{
    nlohmann::json body;
    body["using"] = toStd(strategy);
    body["value"] = toStd(selector);
    const nlohmann::json value = command("POST", QStringLiteral("/element"), body);
    if (!value.contains(kElementKey))
        throw WebDriverError("no element reference in " + value.dump());
    return QString::fromStdString(value[kElementKey].get<std::string>());
}

// Asks for the plural "/elements", which answers an empty array when nothing matches, where
// "/element" would answer an error. Absence is thus false, while a bad selector or a lost session
// still throws.
bool WebDriverSession::hasElement(const QString& strategy, const QString& selector)
{
    nlohmann::json body;
    body["using"] = toStd(strategy);
    body["value"] = toStd(selector);
    const nlohmann::json value = command("POST", QStringLiteral("/elements"), body);
    return value.is_array() && !value.empty();
}

QString WebDriverSession::cssValue(const QString& element, const QString& property)
{
    const nlohmann::json value =
        command("GET", QStringLiteral("/element/") + element + QStringLiteral("/css/") + property, nullptr);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

nlohmann::json WebDriverSession::property(const QString& element, const QString& name)
{
    return command("GET", QStringLiteral("/element/") + element + QStringLiteral("/property/") + name,
                   nullptr);
}

// The protocol wants a JSON object as the body of a POST even without parameters, hence "{}" and
// not the null that sends no body.
void WebDriverSession::click(const QString& element)
{
    command("POST", QStringLiteral("/element/") + element + QStringLiteral("/click"),
            nlohmann::json::object());
}

// Later finds and scripts run inside this frame. The reference is wrapped under the element key
// because a frame id can also be a plain number.
void WebDriverSession::switchToFrame(const QString& element)
{
    nlohmann::json body;
    body["id"][kElementKey] = toStd(element);
    command("POST", QStringLiteral("/frame"), body);
}

// The body needs its own "return" to give a value; without one the result is null.
nlohmann::json WebDriverSession::executeScript(const QString& body)
{
    nlohmann::json request;
    request["script"] = toStd(body);
    request["args"] = nlohmann::json::array();
    return command("POST", QStringLiteral("/execute/sync"), request);
}

nlohmann::json WebDriverSession::command(const QByteArray& method, const QString& path,
                                         const nlohmann::json& body)
{
    return send(method, QStringLiteral("/session/") + m_sessionId + path, body);
}

nlohmann::json WebDriverSession::send(const QByteArray& method, const QString& path,
                                      const nlohmann::json& body)
{
    QUrl url = m_driverUrl;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    // A stalled transfer is aborted, which also emits finished(), so the loop below can't wait
    // forever.
    request.setTransferTimeout(kCommandTimeoutMs);
    const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());

    QNetworkReply* reply = m_network.sendCustomRequest(request, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Asked after connecting: a reply that had already finished would never quit the loop.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray bytes = reply->readAll();
    // Only noted here. An HTTP error status also sets it, yet the body then still holds the
    // driver's explanation, which says more, so the body is judged first.
    const QString transportError =
        reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
    reply->deleteLater();

    const std::string what = method.toStdString() + ' ' + toStd(path);
    // With exceptions off, text that isn't JSON gives a discarded value, which the next check
    // reports together with the transport error.
    const nlohmann::json answer = nlohmann::json::parse(bytes.toStdString(), nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("value"))
        throw WebDriverError(what + ": no answer (" + toStd(transportError) + ") " + bytes.toStdString());
    const nlohmann::json& value = answer["value"];
    // Errors come as {"error", "message"} under "value", with an HTTP error status.
    if (value.is_object() && value.contains("error"))
        throw WebDriverError(what + ": " + value["error"].dump() + ' ' +
                             value.value("message", std::string()));
    return value;
}

} // namespace fenx::test
