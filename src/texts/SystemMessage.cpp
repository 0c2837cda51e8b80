/*
 * Converts text table entries to and from JSON. Writing always gives all six fields; reading is
 * equally strict and throws SystemMessageFormatError for a wrong shape. One bad entry therefore
 * rejects the whole table.
 */
#include "texts/SystemMessage.h"

namespace fenx {

namespace {

// An empty text is accepted, but null is not: it counts as present with the wrong type.
QString requiredText(const nlohmann::ordered_json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end())
        throw SystemMessageFormatError(std::string("system message lacks \"") + key + "\"");
    if (!it->is_string())
        throw SystemMessageFormatError(std::string("system message field \"") + key + "\" is not a text");
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

nlohmann::ordered_json SystemMessage::toJson() const
{
    // ordered_json keeps the keys in the order written here.
    return nlohmann::ordered_json{
        {"question", question.toStdString()},
        {"answer", answer.toStdString()},
        {"minAppVersionString", minAppVersionString.toStdString()},
        {"maxAppVersionString", maxAppVersionString.toStdString()},
        {"type", type.toStdString()},
        {"platform", platform.toStdString()},
    };
}

SystemMessage SystemMessage::fromJson(const nlohmann::ordered_json& json)
{
    // Checked first so that a non-object is reported as such, not as lacking "question".
    if (!json.is_object())
        throw SystemMessageFormatError("system message is not an object");
    SystemMessage message;
    // Fields are read in this order, so the first faulty one is named in the error; extra keys are
    // ignored.
    message.question = requiredText(json, "question");
    message.answer = requiredText(json, "answer");
    message.minAppVersionString = requiredText(json, "minAppVersionString");
    message.maxAppVersionString = requiredText(json, "maxAppVersionString");
    message.type = requiredText(json, "type");
    message.platform = requiredText(json, "platform");
    return message;
}

nlohmann::ordered_json systemMessagesToJson(const QList<SystemMessage>& messages)
{
    auto list = nlohmann::ordered_json::array();
    for (const auto& message : messages)
        list.push_back(message.toJson());
    return list;
}

QList<SystemMessage> systemMessagesFromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_array())
        throw SystemMessageFormatError("system message table is not a list");
    // Filled locally, so an exception leaves the caller no partial list.
    QList<SystemMessage> messages;
    messages.reserve(static_cast<qsizetype>(json.size()));
    for (const auto& entry : json)
        messages.append(SystemMessage::fromJson(entry));
    return messages;
}

} // namespace fenx
