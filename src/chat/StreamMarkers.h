#pragma once

#include <QString>

namespace fenx::markers {

// Texts that stand for a failed model request in place of an answer; recognised by their prefix.
inline const QString kPrefix = QStringLiteral("::::||");
inline const QString kContextFull = QStringLiteral("::::||context_full::::||");
inline const QString kPreCostError = QStringLiteral("::::||pre_cost_error::::||");
inline const QString kContentEmpty = QStringLiteral("::::||content_empty::::||");
inline const QString kInvalidApiKey = QStringLiteral("::::||invalid_api_key::::||");
inline const QString kCancel = QStringLiteral("::::||cancel::::||");
inline const QString kConnectTimeout = QStringLiteral("::::||connect_timeout::::||");
inline const QString kKeyEmpty = QStringLiteral("::::||key_empty::::||");

inline bool isMarker(const QString& text)
{
    return text.startsWith(kPrefix);
}

// Any other failure of the response stream: its error text between "::".
inline QString other(const QString& error)
{
    return QStringLiteral("::") + error + QStringLiteral("::");
}

// Whether an answer stands for a failed request: one of the markers, or another failure's text.
inline bool isFailure(const QString& text)
{
    return isMarker(text) ||
           (text.size() > 4 && text.startsWith(QStringLiteral("::")) && text.endsWith(QStringLiteral("::")));
}

// What a failure is, without the frame that marks it: the name of a marker ("invalid_api_key") or the
// error text of another failure. A person is shown this, never the marker itself.
inline QString reason(const QString& failure)
{
    if (isMarker(failure)) {
        QString name = failure.mid(kPrefix.size());
        if (name.endsWith(kPrefix))
            name.chop(kPrefix.size());
        return name;
    }
    if (isFailure(failure))
        return failure.mid(2, failure.size() - 4);
    return failure;
}

} // namespace fenx::markers
