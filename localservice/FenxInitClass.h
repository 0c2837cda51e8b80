#pragma once

#include "HttpAnswer.h"
#include "ServiceConfig.h"

#include <QString>

class QHttpServerRequest;

namespace localservice {

// The remote-configuration REST class "FenxInit": one object of type 1 whose "InitJson" is the text of
// <data>/FenxInit.json, read afresh for every request so the record can be edited while the service runs.
class FenxInitClass {
public:
    FenxInitClass(QString dataDir, ServiceConfig config);

    QString recordPath() const;
    // Writes the default record, pointing at serviceOrigin, unless a record file exists; false with
    // the reason in *problem when it cannot be written.
    bool ensureRecord(const QString& serviceOrigin, QString* problem) const;

    // GET /1.1/classes/FenxInit?where=<JSON>: checks the application's credentials (key or signature),
    // then answers the objects whose fields equal every field of `where` (no `where`: all objects).
    HttpAnswer query(const QHttpServerRequest& request) const;

    // The error answer of the REST service for a status.
    static HttpAnswer error(int status);

private:
    QString m_dataDir;
    ServiceConfig m_config;
};

// The default record: every key the client reads, pretty-printed, its URLs at serviceOrigin.
QByteArray defaultFenxInitRecord(const QString& serviceOrigin);

} // namespace localservice
