#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>

namespace fenx {

class Services;

// The record text a remote-configuration answer carries: the "InitJson" text of its first result, with
// its newlines removed. None when the answer does not carry one.
std::optional<QString> initJsonOf(const QByteArray& body);

// Reads the raw remote record from the remote-configuration REST class, falling back to the copy cached
// in the preference store.
class RequestChange {
public:
    explicit RequestChange(Services& services);

    // The record text (newlines removed) on success, which is also cached; the cached text when the
    // service answers with another status or an unreadable body; on a transport error the cached text
    // when there is one, else none.
    QCoro::Task<std::optional<QString>> initRequest();

private:
    QPointer<Services> m_services;
};

} // namespace fenx
