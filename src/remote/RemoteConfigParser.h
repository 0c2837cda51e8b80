#pragma once

#include "platform/AppContext.h"
#include "remote/GlobalRemoteConfig.h"

#include <QByteArray>
#include <stdexcept>

namespace fenx {

// A remote record that cannot be installed: text that is not JSON, a value of the wrong JSON type, a
// function switch missing one of its four fields, or no proxy at all. The load is abandoned and the
// record in force stays.
class RemoteConfigFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of the right JSON type that its field cannot hold: a fraction, or a number beyond the
// integer range, where an integer is due. Inside "NetworkParam", "LimitParam", "AutoCodeParam" and
// "NewOpenAiConfig" it gives that sub-record its defaults; anywhere else it abandons the load.
class RemoteConfigValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the record that a remote record text (newlines already removed) describes over the record in
// force: top-level keys that are present override inForce, absent ones keep it; the sub-records start
// from their built-in defaults. A JSON null reads as an absent key. The proxy is drawn from the proxy
// list with the context's random source; the built-in defaults and isIOS come from the context. Throws
// RemoteConfigFormatError or RemoteConfigValueError when the record cannot be installed.
GlobalRemoteConfig parseRemoteConfig(const QByteArray& utf8Text, const GlobalRemoteConfig& inForce,
                                     const AppContext& context);

} // namespace fenx
