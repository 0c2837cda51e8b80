#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace fenx::test {

// A WebDriver command that failed or could not be sent; the text names the command and the driver's error.
struct WebDriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs chromedriver on a loopback port of the system's choosing, for the life of the object.
class ChromeDriverProcess {
public:
    explicit ChromeDriverProcess(const QString& program);
    ~ChromeDriverProcess();
    ChromeDriverProcess(const ChromeDriverProcess&) = delete;
    ChromeDriverProcess& operator=(const ChromeDriverProcess&) = delete;

    // Starts the driver and waits until it says which port it listens on; false with the reason in *problem.
    bool start(QString* problem);
    void stop();
    QUrl baseUrl() const { return m_baseUrl; }

private:
    QProcess m_process;
    QUrl m_baseUrl;
};

// One browser session driven through the W3C WebDriver protocol; each command waits for its answer.
// The session is ended when the object goes, so the browser never outlives a failed test.
class WebDriverSession {
public:
    // Opens a session with the given capabilities; throws WebDriverError when the driver refuses.
    WebDriverSession(const QUrl& driverUrl, const nlohmann::json& capabilities);
    ~WebDriverSession();
    WebDriverSession(const WebDriverSession&) = delete;
    WebDriverSession& operator=(const WebDriverSession&) = delete;

    void navigateTo(const QString& url);
    // The element's reference; throws when no element matches.
    QString findElement(const QString& strategy, const QString& selector);
    bool hasElement(const QString& strategy, const QString& selector);
    QString cssValue(const QString& element, const QString& property);
    nlohmann::json property(const QString& element, const QString& name);
    void click(const QString& element);
    void switchToFrame(const QString& element);
    // Runs a function body in the current browsing context and gives its return value.
    nlohmann::json executeScript(const QString& body);

private:
    // Sends one command below the session and gives the answer's "value".
    nlohmann::json command(const QByteArray& method, const QString& path, const nlohmann::json& body);
    nlohmann::json send(const QByteArray& method, const QString& path, const nlohmann::json& body);

    QNetworkAccessManager m_network;
    QUrl m_driverUrl;
    QString m_sessionId;
};

} // namespace fenx::test
