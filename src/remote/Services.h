#pragma once

#include "platform/AppContext.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/LoggingUploader.h"
#include "storage/LocalDb.h"
#include "texts/SystemMessageTable.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace fenx {

// What the holders and pages of one run share: the run's context (host services, deployment settings,
// notices, the signed-in user's values), the one network access manager, the chat database, the
// remote record in force and the text table. The application's root builds it once and hands it to
// whatever needs it; a test builds a fresh one.
//
// A QObject so that a coroutine suspended past the end of its owner can hold a QPointer to it.
class Services : public QObject, public AppContext {
    Q_OBJECT
public:
    Services();
    ~Services() override;

    // Every request of the run goes through it; each caller sets its own time-outs per request.
    QNetworkAccessManager network;
    LocalDb database;
    RemoteRecord remote;
    SystemMessageTable texts;
    LoggingUploader logging;
};

} // namespace fenx
