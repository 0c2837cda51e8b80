#pragma once

#include <QHostAddress>
#include <QString>
#include <optional>

namespace localservice {

// The command line of the service.
struct ServiceOptions {
    QString host = QStringLiteral("127.0.0.1");
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 38080; // 0 picks a free port
    QString dataDir;      // empty: the service's application data folder

    // Reads the options; none, with the reason in *problem, when they are not usable.
    static std::optional<ServiceOptions> parse(const QStringList& arguments, QString* problem);
};

} // namespace localservice
