#pragma once

#include <QString>
#include <optional>

// Choosing the proxy of each chat request and running the security mode. The state lives in the
// run's preference store, so it survives restarts; the lists, periods and switches come from the
// remote record in force. None of these operations throws: an ordinary failure ends in the default
// proxy URL of the deployment or is dropped.
namespace fenx {

class Services;

// A uniformly drawn entry of the record's proxy list; the default proxy URL when the list is empty.
QString randomOneProxyUrl(const Services& services);

// The security proxy to use now: a random entry of the security proxy list when the user's switch or
// the automatic mode is on, the list is not empty and "EnableSecurityModeSwitch" is on; else none.
std::optional<QString> getSecurityProxyUrl(const Services& services);

// Yes when requests go through a security proxy now.
bool usedSecurityMode(const Services& services);

// The base URL of one chat request: the stored GPT-4 proxy for GPT-4 requests, else a security proxy
// in security mode, else the record's proxy when automatic switching is off, else the dynamic proxy,
// drawn and stored on first use.
QString getProxyUrl(const Services& services, bool useGPT4 = false);

// Counts one failure of an ordinary proxy; enough failures close together switch the automatic
// security mode on.
void touchSecurityMode(const Services& services);

// Sets the user's own switch, unless "EnableSecurityModeSwitch" is off. Switching off ends only the
// manual mode; the caller ends the automatic one with resetAutoSecurityMode.
void changeSecurityMode(const Services& services, bool on);

// Replaces the dynamic proxy with a fresh draw (after a failed request, and periodically).
void redrawDynamicProxy(const Services& services);

// Ends the automatic security mode and restarts its period from now.
void resetAutoSecurityMode(const Services& services);

} // namespace fenx
