/*
 * Turns mode texts such as "stall-ms=200,crlf" into a RequestModes. parse() splits the texts into
 * items and looks each name up in one table, whose setter checks the value and stores it in the
 * field. A setter reports a bad value by returning false, which ends the parse with a message.
 */
#include "RequestModes.h"

#include <functional>
#include <map>

namespace localservice {

namespace {

// Delays and counts stay within what a test can sensibly ask for.
constexpr int kMaxNumber = 10'000'000;

// Accepts 0 up to the limit. Empty text, signs that make it negative and trailing letters such as
// "5ms" give nothing.
std::optional<int> count(const QString& value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < 0 || number > kMaxNumber)
        return std::nullopt;
    return number;
}

using Setter = std::function<bool(const QString& value, RequestModes& modes)>;

// Makes a setter for one field; the member pointer says which, so one function serves the plain
// number modes.
Setter number(int RequestModes::*field)
{
    return [field](const QString& value, RequestModes& modes) {
        const auto n = count(value);
        if (n)
            modes.*field = *n;
        return n.has_value();
    };
}

// For fields where 0 differs from not given: events=0 sets the optional, while leaving events out
// keeps it empty.
Setter optionalNumber(std::optional<int> RequestModes::*field)
{
    return [field](const QString& value, RequestModes& modes) {
        const auto n = count(value);
        if (n)
            modes.*field = *n;
        return n.has_value();
    };
}

// A flag takes no value, so "crlf" is accepted and "crlf=1" is refused. The field is set either
// way, which does no harm because parse() drops the whole result on a refusal.
Setter flag(bool RequestModes::*field)
{
    return [field](const QString& value, RequestModes& modes) {
        modes.*field = true;
        return value.isEmpty();
    };
}

bool setStatus(const QString& value, RequestModes& modes)
{
    const auto n = count(value);
    if (!n || *n < 100 || *n > 599)
        return false;
    modes.status = *n;
    return true;
}

// These codes must stay among those openai::byCode() answers, because OpenAiRoutes::answer()
// dereferences its result without a test.
bool setError(const QString& value, RequestModes& modes)
{
    static const QStringList known{QStringLiteral("invalid_api_key"), QStringLiteral("insufficient_quota"),
                                   QStringLiteral("billing_not_active"),
                                   QStringLiteral("context_length_exceeded")};
    modes.error = value;
    return known.contains(value);
}

// Either a fixed size or a seed: each form clears the other, so the last one given holds.
// "random:7" sets the seed 7 and size 0, and "16" sets 16 bytes and removes the seed. The seed may
// use the full 32 bits, beyond the limit of count().
bool setSplit(const QString& value, RequestModes& modes)
{
    static const QString random = QStringLiteral("random:");
    if (value.startsWith(random)) {
        bool ok = false;
        const quint32 seed = value.mid(random.size()).toUInt(&ok);
        if (ok) {
            modes.splitSeed = seed;
            modes.splitBytes = 0;
        }
        return ok;
    }
    const auto n = count(value);
    if (!n || *n == 0)
        return false;
    modes.splitBytes = *n;
    modes.splitSeed.reset();
    return true;
}

// 0 is how "all" is stored, so a literal 0 is refused to keep the two apart.
bool setCoalesce(const QString& value, RequestModes& modes)
{
    if (value == QLatin1String("all")) {
        modes.coalesce = 0;
        return true;
    }
    const auto n = count(value);
    if (!n || *n == 0)
        return false;
    modes.coalesce = *n;
    return true;
}

// The bare name means 2, while an explicit number, 0 included, is taken as given.
bool setErrorMidstream(const QString& value, RequestModes& modes)
{
    if (value.isEmpty()) {
        modes.errorMidstream = 2;
        return true;
    }
    const auto n = count(value);
    if (n)
        modes.errorMidstream = *n;
    return n.has_value();
}

// Built once, on first use. A new mode needs its entry here, or parse() reports its name as
// unknown.
const std::map<QString, Setter>& setters()
{
    static const std::map<QString, Setter> table{
        {QStringLiteral("head-delay-ms"), number(&RequestModes::headDelayMs)},
        {QStringLiteral("stall-ms"), number(&RequestModes::stallMs)},
        {QStringLiteral("stall-after"), number(&RequestModes::stallAfter)},
        {QStringLiteral("drop-after"), optionalNumber(&RequestModes::dropAfter)},
        {QStringLiteral("status"), setStatus},
        {QStringLiteral("error"), setError},
        {QStringLiteral("split"), setSplit},
        {QStringLiteral("coalesce"), setCoalesce},
        {QStringLiteral("crlf"), flag(&RequestModes::crlf)},
        {QStringLiteral("nospace"), flag(&RequestModes::noSpace)},
        {QStringLiteral("comments"), flag(&RequestModes::comments)},
        {QStringLiteral("error-midstream"), setErrorMidstream},
        {QStringLiteral("event-delay-ms"), number(&RequestModes::eventDelayMs)},
        {QStringLiteral("usage"), flag(&RequestModes::usage)},
        {QStringLiteral("events"), optionalNumber(&RequestModes::events)},
    };
    return table;
}

} // namespace

std::optional<RequestModes> RequestModes::parse(const QStringList& texts, QString* problem)
{
    RequestModes modes;
    for (const QString& text : texts) {
        // Items are applied from left to right and a repeated number overwrites:
        // "stall-ms=5,stall-ms=9" leaves 9. Since commas separate items, a value cannot contain
        // one.
        for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // Without an equals sign the index is -1, and left(-1) returns the whole item, so the
            // name is complete and the value empty. Otherwise the first equals sign divides them.
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            const QString name = item.left(equals).trimmed();
            const QString value = equals < 0 ? QString() : item.mid(equals + 1).trimmed();
            const auto setter = setters().find(name);
            if (setter == setters().end()) {
                *problem = QStringLiteral("unknown fenx-mode \"%1\"").arg(name);
                return std::nullopt;
            }
            // One bad item discards everything, so a caller gets either all the modes or none.
            if (!setter->second(value, modes)) {
                *problem = QStringLiteral("bad value for fenx-mode \"%1\": \"%2\"").arg(name, value);
                return std::nullopt;
            }
        }
    }
    return modes;
}

} // namespace localservice
