/*
 * Keeps JSON documents in one table, grouped by collection, and serves them in two ways. Requests
 * come in through handle, which checks the route and collection and passes on to list or patch,
 * where the caller's roles are held against the permissions stored with each document. Code inside
 * the service calls find, byId, create, update and remove directly, and these check neither
 * permissions nor the schema. The attributes are stored as one JSON text, so filtering happens
 * here after loading a collection, not in SQL.
 */
#include "BackendDocuments.h"

#include "ApiRequest.h"
#include "BackendQueries.h"
#include "BackendWire.h"

#include <QRegularExpression>
#include <map>

namespace localservice {

namespace {

// The value types an attribute can have; Texts is a list of strings.
enum class Kind { Text, Integer, Texts };

// Decides which collections exist for requests, which attributes a query may name and which types
// a patch may write. An attribute that is missing here can still be stored through create or
// update, but clients can neither filter by it nor patch it.
const std::map<std::string, std::map<std::string, Kind>>& schemas()
{
    static const std::map<std::string, std::map<std::string, Kind>> all{
        {BackendDocuments::kCoins,
         {{"userId", Kind::Text}, {"fenxCoin", Kind::Integer}, {"fenxCoinVip", Kind::Integer}}},
        {BackendDocuments::kInviteCodes,
         {{"inviteCode", Kind::Text},
          {"inviteMaxTimes", Kind::Integer},
          {"inviteCurrentTimes", Kind::Integer},
          {"userId", Kind::Text}}},
        {BackendDocuments::kAiAccounts,
         {{"apiKeys", Kind::Texts}, {"state", Kind::Integer}, {"currentMoney", Kind::Integer}}},
    };
    return all;
}

// Null is accepted for Text and Integer but not for Texts, which needs an array, if only an empty
// one. An Integer must be written without a fraction: 3 fits, 3.0 does not.
bool fits(Kind kind, const nlohmann::json& value)
{
    switch (kind) {
    case Kind::Text:
        return value.is_string() || value.is_null();
    case Kind::Integer:
        return value.is_number_integer() || value.is_null();
    case Kind::Texts:
        if (!value.is_array())
            return false;
        for (const auto& element : value) {
            if (!element.is_string())
                return false;
        }
        return true;
    }
    return false;
}

bool allowed(const nlohmann::json& permissions, const char* action, const QStringList& roles)
{
    for (const QString& role : roles) {
        // Permissions are compared as whole strings: action "read" with role "user:42" looks for
        // read("user:42"). Any spelling that differs from what create writes would not match.
        if (std::find(permissions.begin(), permissions.end(),
                      QStringLiteral("%1(\"%2\")").arg(QLatin1String(action), role).toStdString()) !=
            permissions.end())
            return true;
    }
    return false;
}

// Everybody has "any"; a signed-in caller adds "users" and a role of their own, while others add
// "guests". A signed-in caller is thus not covered by a permission for guests.
QStringList rolesOf(const std::optional<Caller>& caller)
{
    if (!caller)
        return {QStringLiteral("any"), QStringLiteral("guests")};
    return {QStringLiteral("any"), QStringLiteral("users"), QStringLiteral("user:") + caller->userId};
}

QStringList queryTexts(const QUrlQuery& query)
{
    // Takes both "queries[]" and numbered keys such as "queries[0]". The texts keep the order they
    // have in the URL, whatever their numbers say.
    static const QRegularExpression name(QStringLiteral(R"(^queries\[\d*\]$)"));
    QStringList texts;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name.match(key).hasMatch())
            texts.append(value);
    }
    return texts;
}

// Text that is not JSON gives a discarded value rather than an exception.
nlohmann::ordered_json parsed(const QVariant& text)
{
    return nlohmann::ordered_json::parse(text.toString().toStdString(), nullptr, false);
}

} // namespace

BackendDocuments::BackendDocuments(BackendStore& store)
    : m_store(store)
{}

void BackendDocuments::seed()
{
    // Counts documents of every collection, so one document of any kind is enough to skip seeding,
    // and a restart does not duplicate the records.
    if (m_store.query("SELECT COUNT(*) FROM documents")[0][0].toLongLong() > 0)
        return;
    // Local keys only, accepted by this service's OpenAI-compatible routes.
    for (const char* key : {"sk-local-test-key-0001", "sk-local-test-key-0002", "sk-local-test-key-0003"})
        create(kAiAccounts, {{"apiKeys", {key}}, {"state", 1}, {"currentMoney", 100}}, {"users"}, {"users"});
    // With an empty writer list no request can patch the code, though anyone may read it. Its use
    // count changes through update, which does not look at permissions.
    create(kInviteCodes,
           {{"inviteCode", "FENXLOCAL"}, {"inviteMaxTimes", 1000}, {"inviteCurrentTimes", 0}, {"userId", ""}},
           {"any"}, {});
    // The remote record's default invitation code; the invitation page takes codes of 8 characters.
    create(kInviteCodes,
           {{"inviteCode", "FENX2026"}, {"inviteMaxTimes", 1000}, {"inviteCurrentTimes", 0}, {"userId", ""}},
           {"any"}, {});
    // Created with its single use already spent, so checkInviteCode refuses it as used up.
    create(kInviteCodes,
           {{"inviteCode", "FENXUSEDUP"}, {"inviteMaxTimes", 1}, {"inviteCurrentTimes", 1}, {"userId", ""}},
           {"any"}, {});
}

std::optional<HttpAnswer> BackendDocuments::handle(const ApiRequest& request,
                                                   const std::optional<Caller>& caller)
{
    // The last group is optional and stays empty for the collection itself; that is how list and
    // patch are told apart below.
    static const QRegularExpression route(
        QStringLiteral(R"(^/v1/databases/([^/]+)/collections/([^/]+)/documents(?:/([^/]+))?$)"));
    const auto match = route.match(request.path);
    if (!match.hasMatch())
        return std::nullopt;
    if (match.captured(1) != QLatin1String(kDatabase))
        return backend::error(404, "database_not_found", QStringLiteral("Database not found"));
    const QString collection = match.captured(2);
    // Checking the collection here is what lets list and patch call schemas().at without the risk
    // of it throwing.
    if (!schemas().count(collection.toStdString()))
        return backend::error(404, "collection_not_found",
                              QStringLiteral("Collection with the requested ID could not be found."));
    if (request.method == "GET" && match.captured(3).isEmpty())
        return list(collection, request, rolesOf(caller));
    if (request.method == "PATCH" && !match.captured(3).isEmpty())
        return patch(collection, match.captured(3), request, rolesOf(caller));
    // A GET for a single document, like other methods, gets no answer from this class.
    return std::nullopt;
}

HttpAnswer BackendDocuments::list(const QString& collection, const ApiRequest& request,
                                  const QStringList& roles) const
{
    QString problem;
    const auto query = DocumentQuery::parse(queryTexts(request.query), &problem);
    if (!query)
        return backend::error(400, "general_query_invalid", problem);
    const auto& schema = schemas().at(collection.toStdString());
    // Unknown attributes are refused before the scan, so a misspelt name gives an error instead of
    // an empty list.
    for (const auto& condition : query->conditions) {
        if (!schema.count(condition.attribute))
            return backend::error(400, "general_query_invalid",
                                  QStringLiteral("Invalid query: Attribute not found in schema: ") +
                                      QString::fromStdString(condition.attribute));
    }
    nlohmann::ordered_json documents = nlohmann::ordered_json::array();
    int total = 0;
    // Ordering by rowid gives pages a stable order, so offsets in successive requests refer to the
    // same sequence while the documents stay unchanged.
    for (const auto& row : m_store.query("SELECT id, data, permissions, created_ms, updated_ms FROM "
                                         "documents WHERE collection = ? ORDER BY rowid",
                                         {collection})) {
        // Documents the caller may not read are passed over before counting, so the total does not
        // reveal them.
        if (!allowed(parsed(row[2]), "read", roles) || !query->matches(parsed(row[1])))
            continue;
        // The total counts every match, not just the page. With offset 2, limit 2 and five
        // matches, the documents seen at totals 2 and 3 are returned and the answer says 5.
        if (total >= query->offset && static_cast<int>(documents.size()) < query->limit)
            documents.push_back(wire(collection, row));
        ++total;
    }
    return backend::json(200, {{"total", total}, {"documents", documents}});
}

HttpAnswer BackendDocuments::patch(const QString& collection, const QString& id, const ApiRequest& request,
                                   const QStringList& roles)
{
    const auto rows =
        m_store.query("SELECT permissions FROM documents WHERE collection = ? AND id = ?", {collection, id});
    // A document the caller can't read is reported as missing, which hides its existence. The 401
    // below is therefore given only to callers who can read it.
    if (rows.empty() || !allowed(parsed(rows[0][0]), "read", roles))
        return backend::error(404, "document_not_found",
                              QStringLiteral("Document with the requested ID could not be found."));
    if (!allowed(parsed(rows[0][0]), "update", roles))
        return backend::error(
            401, "user_unauthorized",
            QStringLiteral("The current user is not authorized to perform the requested action."));
    const nlohmann::ordered_json body =
        nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
    // A body without "data" counts as an empty change, which passes and just renews the update
    // time. A body that isn't an object becomes null and is refused by the next test.
    const nlohmann::ordered_json data =
        body.is_object() ? body.value("data", nlohmann::ordered_json::object()) : nlohmann::ordered_json();
    if (!data.is_object())
        return backend::error(400, "document_invalid_structure",
                              QStringLiteral("Invalid document structure: data must be an object"));
    const auto& schema = schemas().at(collection.toStdString());
    // The whole change is checked before anything is written, so one bad attribute leaves the
    // document as it was.
    for (const auto& [name, value] : data.items()) {
        const auto attribute = schema.find(name);
        if (attribute == schema.end())
            return backend::error(400, "document_invalid_structure",
                                  QStringLiteral("Invalid document structure: Unknown attribute: \"%1\"")
                                      .arg(QString::fromStdString(name)));
        if (!fits(attribute->second, value))
            return backend::error(
                400, "document_invalid_structure",
                QStringLiteral("Invalid document structure: Attribute \"%1\" has invalid type.")
                    .arg(QString::fromStdString(name)));
    }
    update(collection.toUtf8().constData(), id, data);
    // Reads the row again because the answer must carry the merged attributes and the new update
    // time.
    const auto updated = m_store.query(
        "SELECT id, data, permissions, created_ms, updated_ms FROM documents WHERE collection = ? AND id = ?",
        {collection, id});
    return backend::json(200, wire(collection, updated[0]));
}

// Expects the columns in the order id, data, permissions, created_ms, updated_ms, so the SELECT in
// list and the last one in patch must keep it.
nlohmann::ordered_json BackendDocuments::wire(const QString& collection, const BackendStore::Row& row) const
{
    nlohmann::ordered_json document;
    document["$id"] = row[0].toString().toStdString();
    document["$collectionId"] = collection.toStdString();
    document["$databaseId"] = kDatabase;
    document["$createdAt"] = backend::isoTime(row[3].toLongLong()).toStdString();
    document["$updatedAt"] = backend::isoTime(row[4].toLongLong()).toStdString();
    document["$permissions"] = parsed(row[2]);
    const nlohmann::ordered_json attributes = parsed(row[1]);
    for (const auto& [name, value] : attributes.items())
        document[name] = value;
    return document;
}

// Returns copies in order of insertion, with "$id" added so that callers can pass it to update or
// remove.
std::vector<nlohmann::ordered_json> BackendDocuments::find(const char* collection, const char* attribute,
                                                           const nlohmann::json& value) const
{
    std::vector<nlohmann::ordered_json> found;
    for (const auto& row : m_store.query("SELECT id, data FROM documents WHERE collection = ? ORDER BY rowid",
                                         {QString::fromLatin1(collection)})) {
        nlohmann::ordered_json data = parsed(row[1]);
        // An empty attribute name switches the filter off and returns the whole collection. A
        // missing attribute compares as null, and types count: the text "1" does not match the
        // number 1.
        if (*attribute && data.value(attribute, nlohmann::ordered_json()) != value)
            continue;
        data["$id"] = row[0].toString().toStdString();
        found.push_back(std::move(data));
    }
    return found;
}

// Gives the same shape as find, "$id" included. An id that exists in another collection is not
// found.
std::optional<nlohmann::ordered_json> BackendDocuments::byId(const char* collection, const QString& id) const
{
    const auto rows = m_store.query("SELECT data FROM documents WHERE collection = ? AND id = ?",
                                    {QString::fromLatin1(collection), id});
    if (rows.empty())
        return std::nullopt;
    nlohmann::ordered_json data = parsed(rows[0][0]);
    data["$id"] = id.toStdString();
    return data;
}

// Reading and updating are granted separately. A role listed only among the writers would get a
// 404 from patch, which asks for read first, so a role meant to patch belongs in both lists.
QString BackendDocuments::create(const char* collection, const nlohmann::ordered_json& data,
                                 const QStringList& readers, const QStringList& writers)
{
    nlohmann::json permissions = nlohmann::json::array();
    for (const QString& role : readers)
        permissions.push_back(QStringLiteral("read(\"%1\")").arg(role).toStdString());
    for (const QString& role : writers)
        permissions.push_back(QStringLiteral("update(\"%1\")").arg(role).toStdString());
    const QString id = backend::uniqueId();
    // Taken once so that the creation and update times of a new document are equal.
    const qint64 now = backend::nowMs();
    m_store.query("INSERT INTO documents (collection, id, data, permissions, created_ms, updated_ms) VALUES "
                  "(?, ?, ?, ?, ?, ?)",
                  {QString::fromLatin1(collection), id, QString::fromStdString(data.dump()),
                   QString::fromStdString(permissions.dump()), now, now});
    return id;
}

// Merges top-level attributes: {"fenxCoin": 300, "fenxCoinVip": 50} changed by {"fenxCoin": 2000}
// keeps the 50. A nested value is replaced as a whole, and an unknown id does nothing and reports
// nothing.
void BackendDocuments::update(const char* collection, const QString& id,
                              const nlohmann::ordered_json& changes)
{
    auto data = byId(collection, id);
    if (!data)
        return;
    // byId put the id into the data; without this line it would be written back as if it were an
    // attribute.
    data->erase("$id");
    for (const auto& [name, value] : changes.items())
        (*data)[name] = value;
    m_store.query(
        "UPDATE documents SET data = ?, updated_ms = ? WHERE collection = ? AND id = ?",
        {QString::fromStdString(data->dump()), backend::nowMs(), QString::fromLatin1(collection), id});
}

// Both collection and id must match, and removing a document that isn't there has no effect.
void BackendDocuments::remove(const char* collection, const QString& id)
{
    m_store.query("DELETE FROM documents WHERE collection = ? AND id = ?",
                  {QString::fromLatin1(collection), id});
}

} // namespace localservice
