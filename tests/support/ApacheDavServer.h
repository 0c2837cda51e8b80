/*
 * Runs a private web server for WebDAV tests. start() creates the folders and the password file,
 * picks a port, writes the configuration and then polls until a connection succeeds; the order
 * matters, as config() reads m_port and httpd reads both files. A test calls start() before
 * folderUrl(), since the port is 0 until then, and can look at what was stored through
 * folderPath(). The destructor ends the server before the temporary directory is removed.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace fenx::test {

// Debian's Apache httpd with mod_dav serving one WebDAV folder on a free loopback port, behind Basic
// authentication of one user, with its configuration, lock database and folder in a temporary
// directory, for the life of the object.
class ApacheDavServer {
public:
    static constexpr const char* kUser = "backup";
    // Basic authentication splits the credentials at the first colon, so the password may hold a
    // colon while the user name may not.
    static constexpr const char* kPassword = "s3cret pass:word";

    static bool installed()
    {
        return QFileInfo::exists(kHttpd) && QFileInfo::exists(QStringLiteral("/usr/bin/htpasswd"));
    }

    ApacheDavServer()
    {
        m_process.setProgram(QString::fromLatin1(kHttpd));
#ifdef Q_OS_LINUX
        // A group of its own: httpd ends by signalling its whole process group, which would take the test.
        // A test that dies ends httpd with SIGTERM, so that it takes its serving children along.
        m_process.setChildProcessModifier([] {
            // Both calls run in the child between fork and exec, where plain system calls are all
            // that is fit to use. The death signal comes when the thread that called start() ends,
            // so that thread has to live as long as the server is needed.
            setsid();
            prctl(PR_SET_PDEATHSIG, SIGTERM);
        });
#endif
    }
    ~ApacheDavServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        // SIGTERM lets httpd stop its own children; only after 10 seconds is the parent killed
        // outright. Waiting here keeps m_root in place until httpd is gone.
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    ApacheDavServer(const ApacheDavServer&) = delete;
    ApacheDavServer& operator=(const ApacheDavServer&) = delete;

    // Writes the configuration, starts httpd and waits until it accepts connections.
    bool start(QString* problem)
    {
        if (!m_root.isValid()) {
            *problem = QStringLiteral("no temporary directory");
            return false;
        }
        const QDir root(m_root.path());
        root.mkpath(QStringLiteral("www/backups"));
        // httpd started as root serves as nobody, who must reach and write the folder.
        for (const QString& path : {root.path(), root.filePath(QStringLiteral("www")), folderPath()})
            QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
        QProcess htpasswd;
        // -c creates the file, -b takes the password from the arguments and -B hashes it with
        // bcrypt. No shell is involved, so the space in the password needs no quoting.
        htpasswd.start(QStringLiteral("/usr/bin/htpasswd"),
                       {QStringLiteral("-cbB"), root.filePath(QStringLiteral("htpasswd")),
                        QString::fromLatin1(kUser), QString::fromLatin1(kPassword)});
        if (!htpasswd.waitForFinished() || htpasswd.exitCode() != 0) {
            *problem =
                QStringLiteral("htpasswd failed: ") + QString::fromUtf8(htpasswd.readAllStandardError());
            return false;
        }
        m_port = freePort();
        QFile conf(root.filePath(QStringLiteral("httpd.conf")));
        if (!conf.open(QIODevice::WriteOnly)) {
            *problem = conf.errorString();
            return false;
        }
        conf.write(config(root).toUtf8());
        conf.close();
        // FOREGROUND keeps httpd from detaching, so m_process stays the real server and its state
        // tells whether that still runs.
        m_process.setArguments({QStringLiteral("-f"), conf.fileName(), QStringLiteral("-DFOREGROUND")});
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start();
        if (!m_process.waitForStarted()) {
            *problem = m_process.errorString();
            return false;
        }
        const bool ready = QTest::qWaitFor(
            [&] {
                // An early exit, as after a configuration error, ends the wait at once instead of
                // using up the 30 seconds; the check after the loop tells it from success.
                if (m_process.state() == QProcess::NotRunning)
                    return true;
                QTcpSocket probe;
                probe.connectToHost(QStringLiteral("127.0.0.1"), m_port);
                return probe.waitForConnected(200);
            },
            30000);
        if (!ready || m_process.state() == QProcess::NotRunning) {
            // If the log cannot be opened, readAll() gives nothing and the problem is the bare
            // prefix.
            QFile log(root.filePath(QStringLiteral("error.log")));
            static_cast<void>(log.open(QIODevice::ReadOnly));
            *problem = QStringLiteral("httpd did not start: ") + QString::fromUtf8(log.readAll());
            return false;
        }
        return true;
    }

    QString folderUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/backups/").arg(m_port);
    }
    QString folderPath() const
    {
        return QDir(m_root.path()).filePath(QStringLiteral("www/backups"));
    }
    quint16 port() const
    {
        return m_port;
    }

private:
    static constexpr const char* kHttpd = "/usr/sbin/apache2";

    static quint16 freePort()
    {
        // Port 0 lets the system choose. The probe closes when this returns, which frees the port
        // for httpd to bind.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    QString config(const QDir& root) const
    {
        const QString modules = QStringLiteral("/usr/lib/apache2/modules/");
        QString text;
        // For "dav" the line becomes "LoadModule dav_module /usr/lib/apache2/modules/mod_dav.so".
        // dav_fs stores the files and provides DavLockDB, which the text below sets.
        for (const char* module : {"mpm_prefork", "authn_core", "authn_file", "authz_core", "authz_user",
                                   "auth_basic", "dav", "dav_fs"})
            text += QStringLiteral("LoadModule %1_module %2mod_%1.so\n").arg(QLatin1String(module), modules);
        text +=
            QStringLiteral("ServerRoot \"%1\"\nServerName 127.0.0.1\nListen 127.0.0.1:%2\n"
                           "PidFile \"%1/httpd.pid\"\nDefaultRuntimeDir \"%1\"\nErrorLog \"%1/error.log\"\n"
                           "LogLevel warn\nStartServers 1\nMinSpareServers 1\nMaxSpareServers 2\n"
                           "DocumentRoot \"%1/www\"\nDavLockDB \"%1/DavLock\"\n"
                           "<Directory \"%1/www\">\n  Dav On\n  AuthType Basic\n  AuthName dav\n"
                           "  AuthUserFile \"%1/htpasswd\"\n  Require valid-user\n</Directory>\n")
                .arg(root.path())
                .arg(m_port);
#ifdef Q_OS_LINUX
        // Only a server started as root can change its user; otherwise the children keep the user
        // running the test.
        if (geteuid() == 0)
            text += QStringLiteral("User nobody\nGroup nogroup\n");
#endif
        return text;
    }

    // Declared before m_process, so it is destroyed after it.
    QTemporaryDir m_root;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace fenx::test
