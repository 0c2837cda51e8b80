/*
 * Parses the text queries of a document listing into conditions, a limit and an offset, and tests
 * documents against the conditions. parse() accepts the whole list or nothing. matches() looks at
 * the conditions alone; limit and offset are left for the code that builds the listing to apply.
 */
#include "BackendQueries.h"

#include <QRegularExpression>

namespace localservice {

namespace {

// Compares numbers by value, so 1 matches 1.0.
bool sameValue(const nlohmann::json& a, const nlohmann::json& b)
{
    if (a.is_number() && b.is_number())
        return a.get<double>() == b.get<double>();
    // Other types must agree exactly: the text "1" does not match the number 1.
    return a == b;
}

} // namespace

std::optional<DocumentQuery> DocumentQuery::parse(const QStringList& texts, QString* problem)
{
    // The greedy group runs to the last closing parenthesis, so a value may contain one, as in
    // equal("title", "a)"). The option lets values contain line breaks too.
    static const QRegularExpression form(QStringLiteral(R"(^\s*([A-Za-z]+)\((.*)\)\s*$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    DocumentQuery query;
    for (const QString& text : texts) {
        const auto match = form.match(text);
        // The arguments are read as the elements of a JSON array.
        const nlohmann::json arguments =
            match.hasMatch()
                ? nlohmann::json::parse("[" + match.captured(2).toStdString() + "]", nullptr, false)
                : nlohmann::json();
        // Empty when the form did not match, so such a text ends in the last branch as invalid.
        const QString method = match.captured(1);
        const bool oneNumber =
            arguments.is_array() && arguments.size() == 1 && arguments[0].is_number_integer();
        if ((method == QLatin1String("limit") || method == QLatin1String("offset")) && oneNumber) {
            const int value = arguments[0].get<int>();
            // Both ends are allowed, so limit(0) and limit(5000) pass and limit(-1) is refused.
            // When a method is repeated, the last value counts.
            if (value < 0 || value > 5000) {
                *problem = QStringLiteral("Invalid query: Invalid %1 value").arg(method);
                return std::nullopt;
            }
            (method == QLatin1String("limit") ? query.limit : query.offset) = value;
        } else if ((method == QLatin1String("equal") || method == QLatin1String("notEqual")) &&
                   arguments.is_array() && arguments.size() == 2 && arguments[0].is_string()) {
            // A single value is wrapped, so equal("state", 1) is stored as [1] and matches() can
            // rely on an array.
            nlohmann::json values =
                arguments[1].is_array() ? arguments[1] : nlohmann::json::array({arguments[1]});
            query.conditions.push_back(
                {arguments[0].get<std::string>(), method == QLatin1String("equal"), values});
        } else {
            *problem = QStringLiteral("Invalid query: Query not valid: ") + text;
            return std::nullopt;
        }
    }
    return query;
}

// Conditions are joined by "and", the values within one condition by "or". Without conditions
// every document matches.
bool DocumentQuery::matches(const nlohmann::json& document) const
{
    for (const Condition& condition : conditions) {
        const auto field = document.find(condition.attribute);
        // Stays false for a missing attribute, which therefore fails equal and passes notEqual.
        bool any = false;
        if (field != document.end()) {
            // An array attribute matches when one of its elements does.
            const nlohmann::json elements = field->is_array() ? *field : nlohmann::json::array({*field});
            for (const auto& element : elements) {
                for (const auto& value : condition.values)
                    any = any || sameValue(element, value);
            }
        }
        // With userId "u1" and the values ["u1","u2"], any is true: equal keeps the document and
        // notEqual drops it.
        if (any != condition.equal)
            return false;
    }
    return true;
}

} // namespace localservice
