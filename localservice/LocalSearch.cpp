/*
 * Makes up a numbered list of search results from the query text alone, without any lookup. The
 * result count is settled first, then each entry repeats the topic in its title, link and body.
 * The ordered JSON type keeps the keys in the order they are written here.
 */
#include "LocalSearch.h"

#include <QUrl>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace localservice {

namespace {

constexpr int kDefaultResults = 5;
constexpr int kMostResults = 20;

} // namespace

QByteArray localSearchResults(const QString& query, const QString& maxResults, const QString& serviceOrigin)
{
    bool ok = false;
    int count = maxResults.toInt(&ok);
    // "50" becomes 20 and "-3" becomes 0, while missing or non-numeric text falls back to 5.
    count = ok ? std::clamp(count, 0, kMostResults) : kDefaultResults;
    const QString topic = query.trimmed();
    if (topic.isEmpty())
        count = 0;

    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (int i = 1; i <= count; ++i) {
        // The encoded topic is appended after arg() has run, so its percent sequences are not
        // mistaken for placeholders.
        const QString href = serviceOrigin + QStringLiteral("/search/local/%1?q=").arg(i) +
                             QString::fromLatin1(QUrl::toPercentEncoding(topic));
        results.push_back({
            {"title", QStringLiteral("本地搜索结果 %1：%2").arg(i).arg(topic).toStdString()},
            {"href", href.toStdString()},
            {"body", QStringLiteral("【本地搜索】关于“%1”的第 %2 条本地测试结果，由芬铎本地测试服务生成。")
                         .arg(topic)
                         .arg(i)
                         .toStdString()},
        });
    }
    return QByteArray::fromStdString(results.dump());
}

} // namespace localservice
