/*
 * Carries a payload or an error message out of an operation and can print itself. ok and error set
 * data and status together, and toString turns the payload into text through resultDataText.
 */
#pragma once

#include <QDebug>
#include <QString>
#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace fenx {

namespace detail {

// The first branch that fits T is taken at compile time. bool must come before the arithmetic
// branch, which would also accept it and print 1 instead of true.
template <typename T>
QString resultDataText(const T& data)
{
    if constexpr (std::is_same_v<T, QString>) {
        return data;
    } else if constexpr (std::is_same_v<T, bool>) {
        return data ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(data);
    } else if constexpr (requires {
                             {
                                 data.toString()
                                 } -> std::convertible_to<QString>;
                         }) {
        return data.toString();
    } else {
        QString text;
        // The temporary QDebug ends with this statement, so its output is complete in text before
        // the return.
        QDebug(&text).noquote().nospace() << data;
        return text;
    }
}

} // namespace detail

// The outcome of a backend operation: the payload on success, and a message fit to show the user.
template <typename T>
struct Result {
    std::optional<T> data;
    bool status = false;
    QString msg;

    static Result ok(T data, QString msg = QStringLiteral("请求成功"))
    {
        return Result{std::optional<T>(std::move(data)), true, std::move(msg)};
    }
    static Result error(QString msg) { return Result{std::nullopt, false, std::move(msg)}; }

    // "RepResult{data: <data or null>, status: <true|false>, msg:<msg>}"
    QString toString() const
    {
        // Result<int>::error("x") prints RepResult{data: null, status: false, msg:x}.
        return QStringLiteral("RepResult{data: ") +
               (data ? detail::resultDataText(*data) : QStringLiteral("null")) +
               QStringLiteral(", status: ") + (status ? QStringLiteral("true") : QStringLiteral("false")) +
               QStringLiteral(", msg:") + msg + QLatin1Char('}');
    }
};

} // namespace fenx
