/*
 * Signs in to a local backend, fetches upload credentials from it, puts a file into its object
 * store and downloads the file again through the share address. The fixture's repository obtains
 * the credentials and the client signs with them, so sign-in, clock and configuration must be
 * ready before the first upload.
 */
#include "autocode/ObjectStorageClient.h"

#include "platform/AppContext.h"
#include "remote/AppWriterRepository.h"
#include "support/LocalBackend.h"
#include "support/SignedInUserSetter.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <memory>

using namespace fenx;

namespace {

// Uploads to the local service's object store with the credentials its backend hands out, so the
// store's own check of the signature and of the options decides.
class ObjectStorageServiceTest : public test::LocalBackendTest {
protected:
    AppWriterRepository repository{services};
    QTemporaryDir dir;

    void SetUp() override
    {
        // The base set-up has to come first, as the repository talks to the backend it prepares.
        LocalBackendTest::SetUp();
        repository.initAppWriter();
    }

    QByteArray fetchShared(const QString& key)
    {
        QNetworkAccessManager network;
        // Slashes stay as path separators while the rest is encoded: a space becomes %20 and a
        // plus sign %2B.
        const QUrl url(service->origin() + QStringLiteral("/share/") +
                       QString::fromLatin1(QUrl::toPercentEncoding(key, "/")));
        // Declared after the network manager, so the reply is destroyed before it.
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
        QCoro::waitFor(qCoro(reply.get()).waitForFinished());
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
        return reply->readAll();
    }
};

TEST_F(ObjectStorageServiceTest, StoreAcceptsTheSignedPutAndServesTheFile)
{
    const AuthResult signedIn = registerFresh(repository);
    test::SignedInUserSetter::setId(services, signedIn.userId);
    services.platform.clock = std::make_shared<SystemClock>(); // the store checks the Date
    auto credentials = QCoro::waitFor(repository.fetchAliOSSData(true));
    ASSERT_TRUE(credentials);

    // The client is built from the clock in place at this point, so the real one must already be
    // installed.
    ObjectStorageClient client{services.network, *services.platform.clock};
    client.configure(*credentials);
    const QString key = QStringLiteral("fenx_auto_code_1/页 面+a.html");
    // Both rounds use the same key, so the second shows that a put replaces the stored object.
    for (const QByteArray& bytes : {QByteArray("<p>一</p>"), QByteArray("<p>二, overwritten</p>")}) {
        const QString path = dir.filePath(QStringLiteral("index.html"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the bytes to disk before the client reads the file by its path.
        file.close();

        const ObjectStorageOutcome outcome = QCoro::waitFor(client.putObject(path, key));
        EXPECT_TRUE(outcome.ok) << outcome.status << ' ' << outcome.code.toStdString() << ": "
                                << outcome.message.toStdString();
        EXPECT_EQ(fetchShared(key), bytes);
    }
}

} // namespace
