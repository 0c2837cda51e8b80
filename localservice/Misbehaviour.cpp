/*
 * Turns a request's test headers or query items into a failure status and a delay, leaving a value
 * at its default when its text is not a whole number or is out of range.
 */
#include "Misbehaviour.h"

#include <QHttpServerRequest>
#include <QUrlQuery>

namespace localservice {

namespace {

// The header wins over the query item.
std::optional<int> number(const QHttpServerRequest& request, const char* name)
{
    QByteArray text = request.value(name);
    if (text.isEmpty())
        text = request.query().queryItemValue(QString::fromLatin1(name)).toUtf8();
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // A header that is present but not a number ends here too; the query item is tried only when
    // the header is empty.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

Misbehaviour Misbehaviour::of(const QHttpServerRequest& request)
{
    Misbehaviour misbehaviour;
    if (const auto status = number(request, "fenx-fail"); status && *status >= 100 && *status <= 599)
        misbehaviour.failStatus = status;
    if (const auto delay = number(request, "fenx-delay-ms"); delay && *delay > 0)
        misbehaviour.delayMs = *delay;
    return misbehaviour;
}

} // namespace localservice
