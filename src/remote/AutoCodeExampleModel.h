#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace fenx {

// One shared spell of the example gallery.
struct AutoCodeExample {
    QString userId;
    QString title;
    QString contentUrl;
    QString mainPrompt;
    QString md5; // of the answer text; identifies the entry
    QString useModel;

    QString toString() const;
    bool operator==(const AutoCodeExample&) const = default;
};

// One page of the gallery as the backend returns it.
struct AutoCodeExampleModel {
    QList<AutoCodeExample> autoCodeExampleList;
    qint64 size = 0;
    qint64 page = 0;

    QString toString() const;
    // An absent list is empty and an absent "userId" is ""; every other member must be present, or the
    // whole page fails (none).
    static std::optional<AutoCodeExampleModel> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const AutoCodeExampleModel&) const = default;
};

} // namespace fenx
