/*
 * Reads a page of gallery entries from the backend's JSON and renders pages and entries as text.
 * Reading is all or nothing: a JSON exception from one entry discards the page, so callers never
 * hold a partly filled model.
 */
#include "remote/AutoCodeExampleModel.h"

#include "storage/JsonFields.h"

#include <QStringList>

namespace fenx {

QString AutoCodeExample::toString() const
{
    return QStringLiteral("AutoCodeExample{userId: %1, title: %2, contentUrl: %3, mainPrompt: %4, md5: %5, "
                          "useModel: %6}")
        .arg(userId, title, contentUrl, mainPrompt, md5, useModel);
}

QString AutoCodeExampleModel::toString() const
{
    QStringList entries;
    for (const auto& example : autoCodeExampleList)
        entries.append(example.toString());
    // One pass over the pattern: a "%1" in an entry's text stays text.
    return QStringLiteral("AutoCodeExampleModel{autoCodeExampleList: [%1], size: %2, page: %3}")
        .arg(entries.join(QStringLiteral(", ")), QString::number(size), QString::number(page));
}

std::optional<AutoCodeExampleModel> AutoCodeExampleModel::fromJson(const nlohmann::ordered_json& json)
{
    using namespace jsonfields;
    try {
        AutoCodeExampleModel model;
        // An absent list and a null one both leave the page empty, and reading goes on with size
        // and page.
        if (const auto list = json.find("autoCodeExampleList"); list != json.end() && !list->is_null()) {
            // get_ref throws when the member is not an array. Iterating the value directly would
            // accept an object and walk through its members as entries.
            for (const auto& entry : list->get_ref<const nlohmann::ordered_json::array_t&>())
                model.autoCodeExampleList.append(
                    {textOr(entry, "userId"), requiredText(entry, "title"), requiredText(entry, "contentUrl"),
                     requiredText(entry, "mainPrompt"), requiredText(entry, "md5"),
                     requiredText(entry, "useModel")});
        }
        // at() throws on a missing key, which the catch below turns into none; operator[] must not
        // be used on a const object without the key.
        model.size = json.at("size").get<qint64>();
        model.page = json.at("page").get<qint64>();
        return model;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace fenx
