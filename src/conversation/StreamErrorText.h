#pragma once

// The text a person sees in place of an answer whose streamed request failed.
#include <QString>

namespace fenx {

class SystemMessageTable;

// Where the failed request went: whether GPT-4 was asked, the proxy's short name and whether the
// security mode was in use (both told with an unreachable service).
struct StreamErrorScene {
    bool useGPT4 = false;
    QString proxyName;
    bool securityMode = false;
};

// The text for failure (a marker, or another failure's "::" + error + "::"): the table's text for its
// marker where there is one, else the text of its kind. A failure nobody wrote a text for is named by
// its reason; the marker itself never reaches the screen.
QString streamErrorText(const SystemMessageTable& texts, const QString& failure,
                        const StreamErrorScene& scene);

} // namespace fenx
