#include "ui/kit/ImageSource.h"
#include "support/ScriptedHttpServer.h"
#include "ui/kit/CircleImage.h"
#include "ui/kit/NoticePanel.h"

#include <QBuffer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fenx;
using namespace fenx::ui;
using test::ScriptedHttpServer;

namespace {

QByteArray redPng()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ImageSourceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString picture = dir.filePath(QStringLiteral("picked.png"));
    QString fifo = dir.filePath(QStringLiteral("pipe.png"));
    ScriptedHttpServer server;
    QNetworkAccessManager network;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(redPng());
        file.close();
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        server.setResponder([](const ScriptedHttpServer::Request&) {
            const QByteArray body = redPng();
            return QList<ScriptedHttpServer::Step>{
                {0,
                 "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
                 true}};
        });
    }

    QImage load(const QString& source, ImageOrigin origin)
    {
        return QCoro::waitFor(loadImage(&network, source, 0, origin));
    }
};

// The record and the backend name pictures on the network or in our resources; only a picture the person
// picked may be a local file.
TEST_F(ImageSourceTest, OutsideNamesReachOnlyTheNetworkAndOurResources)
{
    const struct {
        QString source;
        bool outside, picked;
    } cases[] = {
        {QStringLiteral("assets/images/app_logo.png"), true, true},
        {QStringLiteral(":/assets/images/app_logo.png"), true, true},
        {QStringLiteral("qrc:/assets/images/app_logo.png"), true, true},
        {server.baseUrl() + QStringLiteral("/banner.png"), true, true},
        {picture, false, true},
        {QUrl::fromLocalFile(picture).toString(), false, false},
        {QStringLiteral("data:image/png;base64,") + QString::fromLatin1(redPng().toBase64()), false, false},
        {fifo, false, false},
        {dir.path(), false, false},
        {dir.filePath(QStringLiteral("missing.png")), false, false},
        {QString(), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!load(c.source, ImageOrigin::Outside).isNull(), c.outside)
            << c.source.left(80).toStdString();
        EXPECT_EQ(!load(c.source, ImageOrigin::Picked).isNull(), c.picked) << c.source.left(80).toStdString();
    }
    EXPECT_EQ(load(picture, ImageOrigin::Picked).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(load(server.baseUrl(), ImageOrigin::Outside).size(), QSize(8, 4));
}

// A FIFO is refused before anything is read from it: the loader finishes at once (no event loop runs)
// and what a writer put into the pipe is still there for its reader.
TEST_F(ImageSourceTest, AFifoIsRefusedWithoutBeingRead)
{
    const QByteArray name = QFile::encodeName(fifo);
    const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const QByteArray bytes = redPng();
    ASSERT_EQ(::write(writer, bytes.constData(), bytes.size()), bytes.size());

    for (ImageOrigin origin : {ImageOrigin::Outside, ImageOrigin::Picked}) {
        auto task = loadImage(&network, fifo, 0, origin);
        ASSERT_TRUE(task.isReady());
        EXPECT_TRUE(QCoro::waitFor(std::move(task)).isNull());
        EXPECT_TRUE(loadLocalImage(fifo, origin).isNull());
    }

    QByteArray left(bytes.size() + 1, '\0');
    EXPECT_EQ(::read(reader, left.data(), left.size()), bytes.size()) << "the pipe was read";
    ::close(writer);
    ::close(reader);
}

// The screens that show a picture the record names do not open a local file for it.
TEST_F(ImageSourceTest, RecordPicturesInTheKitNeverShowALocalFile)
{
    NoticePanel notice({.title = QStringLiteral("t"), .pictureUrl = picture, .network = &network});
    CircleImage circle(&network, picture, 40, 1);
    // Local pictures load at once, so a picture shown from the file would be there now.
    for (const QLabel* label : notice.findChildren<QLabel*>())
        EXPECT_TRUE(label->pixmap().isNull());
    EXPECT_TRUE(circle.loadedImage().isNull());

    CircleImage picked(&network, picture, 40, 1, ImageOrigin::Picked);
    EXPECT_EQ(picked.loadedImage().size(), QSize(8, 4));
}

} // namespace
