#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>

namespace fenx {

class Services;

// Loads the remote configuration record and installs it as the record in force.
class RemoteConfigRepository {
public:
    // Another source of the raw record (the backend's function for signed-in users): the text, or
    // empty when it has none.
    using InitRequest = std::function<QCoro::Task<QString>()>;

    explicit RemoteConfigRepository(Services& services);

    // Fetches, parses and installs a record, then stores the first-start flag and the proxy and loads
    // the local text table. Never fails outward: a record that cannot be had or read is printed and
    // the record in force stays. initRequest is asked first only for a signed-in user (isLogin) in a
    // run that has not yet fetched from the remote-configuration service.
    QCoro::Task<> initRemoteConfig(bool isLogin = false, InitRequest initRequest = {});

private:
    QPointer<Services> m_services;
};

} // namespace fenx
