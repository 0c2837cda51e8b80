#pragma once

#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace fenx::test {

// Runs fenx-localservice on a free loopback port with its data in dataDir, for the life of the object.
class LocalServiceProcess {
public:
    explicit LocalServiceProcess(const QString& dataDir)
    {
        m_process.setProgram(localServiceBinary());
        m_process.setArguments(
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
        // A test that dies (a sanitizer's abort) takes its service with it; left running, the service would
        // hold the test's output open and keep the whole run waiting.
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    }
    ~LocalServiceProcess()
    {
        stop();
    }
    LocalServiceProcess(const LocalServiceProcess&) = delete;
    LocalServiceProcess& operator=(const LocalServiceProcess&) = delete;

    // Starts the service and waits for its "listening" line; false with the reason in *problem.
    bool start(QString* problem)
    {
        if (m_process.program().isEmpty()) {
            *problem = QStringLiteral("the service binary is not built");
            return false;
        }
        m_process.start();
        if (!m_process.waitForStarted()) {
            *problem = m_process.errorString();
            return false;
        }
        static const QRegularExpression ready(QStringLiteral("listening on (http://\\S+:(\\d+))"));
        QString output;
        while (m_process.state() == QProcess::Running || m_process.bytesAvailable() > 0) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(30000))
                break;
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine());
                output += line;
                const auto match = ready.match(line);
                if (match.hasMatch()) {
                    m_origin = match.captured(1);
                    m_port = match.captured(2).toUShort();
                    return true;
                }
            }
        }
        *problem = QStringLiteral("the service did not start: ") + output;
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The last SMS code the service printed for phone since the last look, waiting up to waitMs for
    // it; "" when none came.
    QString smsCodeFor(const QString& phone, int waitMs = 5000)
    {
        const QRegularExpression sent(
            QStringLiteral("SMS code for %1: (\\d{6})").arg(QRegularExpression::escape(phone)));
        QElapsedTimer waited;
        waited.start();
        QString code;
        while (!waited.hasExpired(waitMs)) {
            while (m_process.canReadLine()) {
                const auto match = sent.match(QString::fromUtf8(m_process.readLine()));
                if (match.hasMatch())
                    code = match.captured(1);
            }
            if (!code.isEmpty())
                return code;
            // The client's request may still be on its way: its event loop keeps running meanwhile.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            m_process.waitForReadyRead(50);
        }
        return code;
    }

    quint16 port() const
    {
        return m_port;
    }
    QString origin() const
    {
        return m_origin;
    }

private:
    QProcess m_process;
    QString m_origin;
    quint16 m_port = 0;
};

} // namespace fenx::test
