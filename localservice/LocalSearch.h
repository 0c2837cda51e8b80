#pragma once

#include <QByteArray>
#include <QString>

namespace localservice {

// GET /search?q=<query>&max_results=<n>: a JSON list of up to n (default 5, at most 20) results
// {"title", "href", "body"} made up from the query and labelled as local; none for an empty query.
// Links point at serviceOrigin.
QByteArray localSearchResults(const QString& query, const QString& maxResults, const QString& serviceOrigin);

} // namespace localservice
