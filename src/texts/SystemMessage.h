#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace fenx {

// A stored text entry that cannot be read: not an object, or a field missing or not a text.
class SystemMessageFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The kinds the application looks entries up by. An entry's `type` holds one or several of them
// joined by "|", or "all".
namespace messagekinds {
inline const QString kCopywriting = QStringLiteral("copywriting");
inline const QString kError = QStringLiteral("error");
inline const QString kModelName = QStringLiteral("gpt_model_name");
inline const QString kHint = QStringLiteral("hint");
inline const QString kHintEnd = QStringLiteral("hi_end");
inline const QString kMessageHead = QStringLiteral("message_head");
inline const QString kMessageEnd = QStringLiteral("message_end");
inline const QString kQuestion = QStringLiteral("question");
inline const QString kPrompt = QStringLiteral("prompt");
inline const QString kAll = QStringLiteral("all");
} // namespace messagekinds

// One entry of the replaceable text table. `question` is the lookup key of keyed kinds or the visible
// title of hints, help questions and prompts; `answer` is the text handed out. A version of "0" or ""
// means no bound; `type` and `platform` list names joined by "|" or say "all".
struct SystemMessage {
    QString question;
    QString answer;
    QString minAppVersionString;
    QString maxAppVersionString;
    QString type;
    QString platform;

    nlohmann::ordered_json toJson() const;
    // All six keys must be present as texts; throws SystemMessageFormatError otherwise.
    static SystemMessage fromJson(const nlohmann::ordered_json& json);

    bool operator==(const SystemMessage&) const = default;
};

nlohmann::ordered_json systemMessagesToJson(const QList<SystemMessage>& messages);
// Throws SystemMessageFormatError unless the JSON is a list of well-formed entries.
QList<SystemMessage> systemMessagesFromJson(const nlohmann::ordered_json& json);

} // namespace fenx
