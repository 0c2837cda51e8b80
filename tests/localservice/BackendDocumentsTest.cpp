/*
 * Checks how documents are listed, filtered and changed, and who may see them. Tests sign up a
 * user, then send queries built by documentsPath() or written out by hand where the exact encoding
 * matters. Reading and writing differ when access is missing: a list comes back empty with a total
 * of 0, while a change is refused with 404. Queries that cannot be used are refused with 400 and
 * not ignored.
 */
#include "BackendFixture.h"

using fenx::test::BackendFixture;
using fenx::test::RawResponse;

namespace {

class BackendDocumentsTest : public BackendFixture {};

TEST_F(BackendDocumentsTest, CoinDocumentOfEachUser)
{
    start();
    const QString id = signUp(QStringLiteral("13900000001"));
    const QByteArray session = signIn(QStringLiteral("13900000001"));
    // The filter reads equal("userId", ["<id>"]); documentsPath() percent-encodes it and sends it
    // as queries[0].
    const QByteArray mine = documentsPath("TEST_COLLECTION_ID_FENX_COIN",
                                          {QStringLiteral("equal(\"userId\", [\"%1\"])").arg(id)});

    const RawResponse listed = call("GET", mine, {}, session);
    ASSERT_EQ(listed.status, 200) << listed.body.toStdString();
    // The test never creates this document, so signing up must have produced it, with the starting
    // balance of 2000 checked below.
    ASSERT_EQ(listed.json()["total"].toInt(), 1);
    const QJsonObject coin = listed.json()["documents"].toArray().first().toObject();
    EXPECT_EQ(coin["userId"].toString(), id);
    EXPECT_EQ(coin["fenxCoin"].toInt(), 2000);
    EXPECT_EQ(coin["fenxCoinVip"].toInt(), 0);
    EXPECT_EQ(coin["$databaseId"].toString(), QStringLiteral("TEST_DATABASE_ID"));

    const QByteArray documentPath =
        "/v1/databases/TEST_DATABASE_ID/collections/TEST_COLLECTION_ID_FENX_COIN/documents/" +
        coin["$id"].toString().toUtf8();
    const RawResponse updated =
        call("PATCH", documentPath, {{"data", QJsonObject{{"fenxCoin", 50}, {"fenxCoinVip", 7}}}}, session);
    EXPECT_EQ(updated.status, 200);
    EXPECT_EQ(updated.json()["fenxCoin"].toInt(), 50);
    // Listing again proves that the change was stored and not merely echoed in the answer to the
    // PATCH.
    EXPECT_EQ(call("GET", mine, {}, session).json()["documents"].toArray().first()["fenxCoinVip"].toInt(), 7);
    // An unknown field and a known field with a value of the wrong type are refused with the same
    // error type.
    expectError(call("PATCH", documentPath, {{"data", QJsonObject{{"coins", 1}}}}, session), 400,
                "document_invalid_structure");
    expectError(call("PATCH", documentPath, {{"data", QJsonObject{{"fenxCoin", "many"}}}}, session), 400,
                "document_invalid_structure");

    // Another user neither sees nor changes it.
    signUp(QStringLiteral("13900000002"));
    const QByteArray other = signIn(QStringLiteral("13900000002"));
    EXPECT_EQ(call("GET", mine, {}, other).json()["total"].toInt(), 0);
    // The answer is 404 and not a refusal of rights, so it does not tell the other user that the
    // document exists. The request without a session below gets the same.
    expectError(call("PATCH", documentPath, {{"data", QJsonObject{{"fenxCoin", 999}}}}, other), 404,
                "document_not_found");
    expectError(call("PATCH", documentPath, {{"data", QJsonObject{{"fenxCoin", 999}}}}), 404,
                "document_not_found");
}

TEST_F(BackendDocumentsTest, QueriesAndCollections)
{
    start();
    signUp(QStringLiteral("13900000003"));
    const QByteArray session = signIn(QStringLiteral("13900000003"));
    // Invitation codes are readable before signing in; the queries[] form is accepted too.
    const RawResponse code =
        call("GET", "/v1/databases/TEST_DATABASE_ID/collections/TEST_COLLECTION_ID_INVITE_CODE/documents?"
                    "queries%5B%5D=" +
                        QUrl::toPercentEncoding(R"(equal("inviteCode", ["FENXLOCAL"]))"));
    ASSERT_EQ(code.json()["total"].toInt(), 1);
    EXPECT_EQ(code.json()["documents"].toArray().first()["inviteMaxTimes"].toInt(), 1000);

    // An empty credential as the second argument makes call() leave out the session header, which
    // turns the same query into a guest's.
    const auto accounts = [&](const QStringList& queries, const QByteArray& who) {
        return call("GET", documentsPath("TEST_COLLECTION_ID_AI_ACCOUNT", queries), {}, who);
    };
    // The test adds no accounts itself; the three come from the data that a service on a fresh
    // folder starts with.
    EXPECT_EQ(accounts({QStringLiteral("limit(100)")}, session).json()["total"].toInt(), 3);
    EXPECT_EQ(accounts({QStringLiteral("limit(1)")}, session).json()["documents"].toArray().size(), 1);
    EXPECT_EQ(accounts({QStringLiteral("equal(\"apiKeys\", [\"sk-local-test-key-0002\"])")}, session)
                  .json()["total"]
                  .toInt(),
              1);
    // A guest gets an empty list here, not an error, although three accounts exist.
    EXPECT_EQ(accounts({QStringLiteral("limit(100)")}, {}).json()["total"].toInt(), 0);
    // Both a method the service does not accept and, below, a field it does not accept make the
    // whole query invalid.
    expectError(accounts({QStringLiteral("search(\"apiKeys\", \"x\")")}, session), 400,
                "general_query_invalid");
    expectError(accounts({QStringLiteral("equal(\"owner\", [\"x\"])")}, session), 400,
                "general_query_invalid");
    expectError(
        call("GET", "/v1/databases/OTHER/collections/TEST_COLLECTION_ID_AI_ACCOUNT/documents", {}, session),
        404, "database_not_found");
    expectError(call("GET", documentsPath("OTHER", {}), {}, session), 404, "collection_not_found");
}

TEST_F(BackendDocumentsTest, QueriesWrittenAsFormData)
{
    start();
    signUp(QStringLiteral("13900000004"));
    const QByteArray session = signIn(QStringLiteral("13900000004"));
    // The queries are appended by hand, since documentsPath() would percent-encode them itself and
    // could not produce a bare "+" or raw brackets.
    const QByteArray invitations =
        "/v1/databases/TEST_DATABASE_ID/collections/TEST_COLLECTION_ID_INVITE_CODE/documents?";
    struct Case {
        QByteArray query;
        int status;
        // Compared only when the status is 200; the 0 in the refused row is a filler.
        int documents;
    };
    // A "+" has to become a space before percent sequences are decoded. Then limit(+1) reads as
    // "limit( 1)" and passes, while limit(%2B1) reads as "limit(+1)" and is refused. In the
    // opposite order both would end up with a space and the last row would pass.
    const Case cases[] = {
        // As the web SDK's URLSearchParams writes equal("inviteCode", ["FENXLOCAL"]): "+" for the space.
        {"queries%5B0%5D=equal%28%22inviteCode%22%2C+%5B%22FENXLOCAL%22%5D%29", 200, 1},
        {"queries%5B0%5D=equal%28%22inviteCode%22%2C%20%5B%22FENXLOCAL%22%5D%29", 200, 1},
        {"queries[0]=limit(+1)", 200, 1},
        // An encoded plus stays a plus, which is no number.
        {"queries[0]=limit(%2B1)", 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const RawResponse listed = call("GET", invitations + c.query, {}, session);
        EXPECT_EQ(listed.status, c.status) << listed.body.toStdString();
        if (c.status == 200) {
            EXPECT_EQ(listed.json()["documents"].toArray().size(), c.documents);
        } else {
            expectError(listed, c.status, "general_query_invalid");
        }
    }
}

} // namespace
