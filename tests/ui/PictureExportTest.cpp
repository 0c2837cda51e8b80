/*
 * Renders conversations to images, follows them through preview and saving, and checks the results
 * by probing pixels, sizes and files. PictureExportTest supplies the services and a render helper
 * with plain-coloured pictures; its own tests pin down the layout, with messages on top, a footer
 * 80 high below and limits on very large images. PictureSaveTest puts one rendered image into a
 * ChatPaintPage and saves it under different operating systems. PictureGenButtonTest starts a step
 * earlier, from a chat with selected messages, and goes through the button to the preview page.
 * Fakes placed in services record the outcomes, so they are installed before a page or button is
 * made.
 */
#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/GlobalRemoteConfig.h"
#include "storage/LocalDb.h"
#include "support/ContextGuard.h"
#include "support/FakeHost.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingNotifier.h"
#include "support/SchemeGuard.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/picture/ChatItemPainter.h"
#include "ui/picture/ChatPaintPage.h"
#include "ui/picture/ChatPictures.h"
#include "ui/picture/CreateImage.h"
#include "ui/picture/PictureGenButton.h"
#include "ui/picture/PicturePreview.h"
#include "ui/picture/QrCodeImage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

// The colours the picture is expected to have whatever the theme: kBackground behind the messages
// and kUserBlue for the bubble of the user's own text.
const QColor kBackground(0xF2, 0xF3, 0xF5);
const QColor kUserBlue(0x21, 0x96, 0xF3);

QImage solid(const QColor& color)
{
    QImage image(50, 50, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Pictures in plain colours, so that pixels tell which one was drawn where.
ChatPictures colouredPictures()
{
    // The order matters to every pixel probe below: red is found where the logo belongs, black at
    // the QR code and green at the user's avatar.
    return ChatPictures{solid(Qt::red), solid(Qt::black), solid(Qt::green)};
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// The height of a picture the text layout predicts for messages on a canvas width wide.
qreal expectedContentHeight(const QList<Message>& messages, qreal width)
{
    // Starts from 40 and adds 35 to each text's height, rounded up; the text may be 110 narrower
    // than the canvas, so 250 on a width of 360. Texts 19.2 and 40 high give 40 + (20 + 35) + (40
    // + 35) = 170. The footer is not included, so callers add its 80.
    qreal height = 40;
    for (const Message& message : messages)
        height += std::ceil(ChatItemPainter::textBox(message.content, width - 110).height()) + 35;
    return height;
}

class PictureExportTest : public ::testing::Test {
protected:
    // Declared before services, which is a reference into it: members are initialised in the order
    // of declaration.
    test::ContextGuard guard;
    Services& services = guard.services;
    std::shared_ptr<test::RecordingNotifier> notifier = std::make_shared<test::RecordingNotifier>();

    void SetUp() override { services.notifier = notifier; }

    // width and height are those of the screen in layout units, not of the finished picture; ratio
    // turns units into pixels.
    QImage render(const QList<Message>& messages, qreal width, qreal height, qreal ratio = 1)
    {
        return createImage(messages, width, height, ratio, colouredPictures());
    }
};

TEST_F(PictureExportTest, ShortConversationFillsTheScreenWithTheFooterAtTheBottom)
{
    // With a short text the picture is the screen's height less 80: 800 − 80 = 720. The footer
    // then starts at row 640, so row 636 is still background and row 642 already white.
    const QImage image = render({Message::ask(QStringLiteral("你好"))}, 360, 800);
    ASSERT_EQ(image.size(), QSize(360, 720));
    // The footer fills the last 80 rows: white right of the text, the QR code at its left.
    EXPECT_EQ(at(image, 355, 642), QColor(Qt::white));
    EXPECT_EQ(at(image, 355, 718), QColor(Qt::white));
    EXPECT_EQ(at(image, 40, 680), QColor(Qt::black));
    // Empty background between the message and the footer.
    for (int y : {200, 400, 636})
        EXPECT_EQ(at(image, 180, y), kBackground) << y;
    // The user's bubble on the right, just left of the round avatar.
    EXPECT_EQ(at(image, 290, 42), kUserBlue);
    EXPECT_EQ(at(image, 325, 50), QColor(Qt::green));
    // Outside the avatar's circle, within its square: background.
    EXPECT_EQ(at(image, 306, 31), kBackground);
    // No logo on the left.
    EXPECT_EQ(at(image, 35, 50), kBackground);
}

TEST_F(PictureExportTest, AnswersAndSystemTextsAreDrawnOnTheLeftWithTheLogo)
{
    // Neither kind is the user's own text, so both are expected in the same place. Each is
    // rendered alone, which leaves the right side free and lets the probes there show that no
    // avatar or blue bubble was drawn.
    for (const Message& message : {Message::system(QStringLiteral("系统提示"), MsgStatus::success),
                                   Message::answer(MsgStatus::success, QStringLiteral("回答"))}) {
        const QImage image = render({message}, 360, 800);
        ASSERT_EQ(image.height(), 720);
        EXPECT_EQ(at(image, 35, 50), QColor(Qt::red)) << message.type;
        // The white bubble begins 10 left of the text at x 75.
        EXPECT_EQ(at(image, 68, 42), QColor(Qt::white)) << message.type;
        // Nothing on the right.
        EXPECT_EQ(at(image, 325, 50), kBackground) << message.type;
        EXPECT_EQ(at(image, 290, 42), kBackground) << message.type;
    }
}

// The exported picture is the same whatever scheme the window shows: it is shared as it is.
TEST_F(PictureExportTest, ThePictureStaysLightInTheDarkScheme)
{
    const QList<Message> messages{Message::ask(QStringLiteral("一个问题")),
                                  Message::answer(MsgStatus::success, QStringLiteral("一个回答"))};
    // Taken before the scheme changes, then compared with a second rendering from the same
    // arguments. One question and one answer bring both kinds of bubble into the comparison.
    const QImage light = render(messages, 360, 800);
    const test::SchemeGuard scheme;
    theme::setScheme(*qApp, theme::Scheme::Dark);
    EXPECT_TRUE(render(messages, 360, 800) == light);
}

TEST_F(PictureExportTest, NoMessageGivesOnlyTheFooter)
{
    // An empty list still gives a full picture: 640 − 80 = 560 rows, with the footer from row 480.
    // Rows 479 and 481 lie on either side of that edge.
    const QImage image = render({}, 360, 640);
    ASSERT_EQ(image.size(), QSize(360, 560));
    EXPECT_EQ(at(image, 35, 50), kBackground);
    EXPECT_EQ(at(image, 180, 479), kBackground);
    EXPECT_EQ(at(image, 355, 481), QColor(Qt::white));
}

TEST_F(PictureExportTest, TallConversationGrowsByEachMessageAndTheFooter)
{
    QList<Message> messages;
    for (int i = 0; i < 30; ++i) {
        // i % 4 + 1 repeats the text one to four times, so the messages differ in length; odd ones
        // become answers and even ones questions.
        const QString text = QStringLiteral("第%1条消息，").arg(i).repeated(i % 4 + 1);
        messages.append(i % 2 ? Message::answer(MsgStatus::success, text) : Message::ask(text));
    }
    const qreal content = expectedContentHeight(messages, 360);
    // The content has to be taller than the screen, or the height would come from the screen and
    // say nothing about growth by message.
    ASSERT_GT(content, 800);
    const QImage image = render(messages, 360, 800);
    // Each message's text height is rounded up, so content is a whole number and int() cuts
    // nothing off. The footer begins at row content, which the probes 2 above and 2 below confirm.
    ASSERT_EQ(image.height(), int(content + 80));
    EXPECT_EQ(at(image, 355, int(content) + 2), QColor(Qt::white));
    EXPECT_EQ(at(image, 355, image.height() - 1), QColor(Qt::white));
    EXPECT_EQ(at(image, 355, int(content) - 2), kBackground);
}

// Messages that end less than 160 above the screen's bottom leave no room for the footer in a picture
// H − 80 tall: the footer follows them instead of covering the last one.
TEST_F(PictureExportTest, FooterNeverCoversTheLastMessage)
{
    const QList<Message> messages{Message::answer(MsgStatus::success, QStringLiteral("一条回答"))};
    const qreal content = expectedContentHeight(messages, 360);
    // Less 80, these screens would give pictures content + 1, + 40 and + 79 tall, each short of
    // the content + 80 that messages and footer need together. The larger value has to win.
    for (qreal screen : {content + 81, content + 120, content + 159}) {
        const QImage image = render(messages, 360, screen);
        ASSERT_EQ(image.height(), int(content + 80)) << screen;
        EXPECT_EQ(at(image, 355, int(content) - 3), kBackground) << screen;
        EXPECT_EQ(at(image, 355, int(content) + 2), QColor(Qt::white)) << screen;
    }
    // With room to spare the picture is H − 80 tall again.
    EXPECT_EQ(render(messages, 360, content + 160).height(), int(content + 80));
    // At content + 160 both rules give content + 80, which is the turning point. From there the
    // screen decides again: content + 300 − 80 = content + 220.
    EXPECT_EQ(render(messages, 360, content + 300).height(), int(content + 220));
}

TEST_F(PictureExportTest, PixelSizeFollowsTheRatio)
{
    const QList<Message> messages{Message::ask(QStringLiteral("问题")),
                                  Message::answer(MsgStatus::success, QStringLiteral("回答"))};
    struct Case {
        qreal width;
        qreal ratio;
        QSize pixels;
    };
    // Sizes are cut to whole pixels, not rounded: 393 × 2.75 = 1080.75 gives 1080. The height of
    // 720 units gives 720 × 2.75 = 1980 exactly.
    for (const Case& c : {Case{360, 1, {360, 720}}, Case{360, 2, {720, 1440}}, Case{393, 2.75, {1080, 1980}},
                          Case{360, 1.5, {540, 1080}}}) {
        const QImage image = render(messages, c.width, 800, c.ratio);
        EXPECT_EQ(image.size(), c.pixels) << c.ratio;
    }
    // At ratio 2 the same things lie at doubled coordinates.
    const QImage doubled = render(messages, 360, 800, 2);
    // These are the points (290, 42) and (355, 710) of the picture at ratio 1, the first in the
    // user's bubble and the second in the footer.
    EXPECT_EQ(at(doubled, 580, 84), kUserBlue);
    EXPECT_EQ(at(doubled, 710, 1420), QColor(Qt::white));
}

// createDeskImage is given a height and a ratio but no width, so the 360 has to come from inside
// it: 360 pixels at ratio 1 and 720 at ratio 2. The pictures are loaded ones here, with an empty
// avatar path.
TEST_F(PictureExportTest, DesktopPictureIsAlways360Wide)
{
    const QList<Message> messages{Message::ask(QStringLiteral("问题"))};
    for (qreal ratio : {1.0, 2.0})
        EXPECT_EQ(
            createDeskImage(messages, 900, ratio,
                            ChatPictures::load(downloadAddress(services), QString(), OperatingSystem::Linux))
                .width(),
            int(360 * ratio));
}

TEST_F(PictureExportTest, TheQrCaptionSaysToLongPressOnPhonesAndToScanOnDesktops)
{
    // Only the first of the two caption lines depends on the system; the second is the same for
    // all five.
    const struct {
        OperatingSystem os;
        QString caption;
    } cases[] = {
        {OperatingSystem::Android, QStringLiteral("长按二维码\n下载芬铎,与未来对话")},
        {OperatingSystem::IOS, QStringLiteral("长按二维码\n下载芬铎,与未来对话")},
        {OperatingSystem::Linux, QStringLiteral("扫描二维码\n下载芬铎,与未来对话")},
        {OperatingSystem::MacOS, QStringLiteral("扫描二维码\n下载芬铎,与未来对话")},
        {OperatingSystem::Windows, QStringLiteral("扫描二维码\n下载芬铎,与未来对话")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatPictures::load(downloadAddress(services), QString(), c.os).qrCaption, c.caption)
            << int(c.os);
}

TEST_F(PictureExportTest, ConversationTooTallForOneImageIsScaledDown)
{
    // Each message has 15 × 40 = 600 characters. Even without the text, 2000 messages at 35 each
    // make 70,000 units, or 140,000 pixels at ratio 2.
    const QString longText = QStringLiteral("很长的一段回答，包含许多文字。").repeated(40);
    QList<Message> messages;
    for (int i = 0; i < 2000; ++i)
        messages.append(i % 2 ? Message::answer(MsgStatus::success, longText) : Message::ask(longText));
    const QImage image = render(messages, 360, 800, 2);
    // QImage gives a null image when it cannot allocate the size asked for, so this shows that the
    // size was reduced before the image was made.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.height(), kMaxImagePixelHeight);
    EXPECT_GE(image.width(), 1);
    // Unscaled the width would be 360 × 2 = 720. It has to shrink along with the height, yet keep
    // at least one pixel.
    EXPECT_LT(image.width(), 720);
    // Multiplied as qint64, because the product of two int sides can overflow an int.
    EXPECT_LE(qint64(image.width()) * image.height(), kMaxImagePixels);

    // A wide canvas is held to the pixel area as well.
    const QImage wide = render(messages.mid(0, 200), 4000, 800, 3);
    // Here the width alone would be 4000 × 3 = 12,000 pixels, so the limit on the area matters
    // besides the one on the height.
    EXPECT_LE(qint64(wide.width()) * wide.height(), kMaxImagePixels);
}

TEST_F(PictureExportTest, AvatarFromAssetFileOrDefault)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("me.png"));
    ASSERT_TRUE(solid(Qt::green).save(file));
    const QImage defaultAvatar(QStringLiteral(":/assets/images/default_avatar.png"));
    // Checked first, since two null images compare equal: with the resources missing, the
    // comparisons below could pass without any picture loaded.
    ASSERT_EQ(defaultAvatar.size(), QSize(128, 128));
    const QImage logo(QStringLiteral(":/assets/images/app_logo.png"));
    ASSERT_FALSE(logo.isNull());

    // A path starting with assets/ is expected to lead to the built-in resource of the same name,
    // any other path to a file on disk. An empty path, a missing asset and a missing file all fall
    // back to the default avatar.
    EXPECT_EQ(loadAvatar(QStringLiteral("assets/images/app_logo.png")), logo);
    EXPECT_EQ(loadAvatar(file).pixelColor(5, 5), QColor(Qt::green));
    for (const QString& avatar : {QString(), QStringLiteral("assets/images/default_avatar.png"),
                                  QStringLiteral("assets/images/missing.png"), dir.filePath("none.png")})
        EXPECT_EQ(loadAvatar(avatar), defaultAvatar) << avatar.toStdString();
}

TEST_F(PictureExportTest, QrCodeEncodesTheDownloadAddress)
{
    EXPECT_EQ(downloadAddress(services), services.settings.officialWebsite());
    // Works on a copy of the current configuration and changes just the website, then installs it.
    // The address comes from the settings before this and from the configuration after it.
    GlobalRemoteConfig config = *services.remote.current();
    config.officialWebsite = QStringLiteral("https://fenx.example/download");
    services.remote.install(config);
    EXPECT_EQ(downloadAddress(services), QStringLiteral("https://fenx.example/download"));

    const QImage code = qrCodeImage(downloadAddress(services), 4);
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    // A quiet zone, then the top-left finder pattern.
    EXPECT_EQ(code.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(code.pixelColor(17, 17), QColor(Qt::black));
    // Another address has to give another image, which shows that the text goes into the code. An
    // empty text gives a null image instead of a code for nothing.
    EXPECT_NE(code, qrCodeImage(QStringLiteral("https://other.example/"), 4));
    EXPECT_TRUE(qrCodeImage(QString()).isNull());
}

// --- saving

struct FakeGallery final : GallerySaver {
    // The answer save() gives to the page, true unless a test changes it.
    bool accept = true;
    QStringList given;
    QList<QImage> pictures;
    bool save(const QString& path) override
    {
        given << path;
        // Loaded during the call, because the page is expected to remove its file once the gallery
        // has accepted it; reading the path after save() would find nothing.
        pictures << QImage(path);
        return accept;
    }
};

using test::RecordingAnalytics;

class PictureSaveTest : public PictureExportTest {
protected:
    QTemporaryDir dir;
    // Rendered while the fixture is constructed, before SetUp runs. That works because render()
    // uses only its arguments and the coloured pictures, not the services installed later.
    QImage image = render({Message::ask(QStringLiteral("保存我"))}, 360, 800);
    std::shared_ptr<test::FakeFilePicker> picker = std::make_shared<test::FakeFilePicker>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();

    // Each test sets the operating system itself before it makes the page. The paths point into
    // dir, so a file written on the phone route shows up in files() too.
    void SetUp() override
    {
        PictureExportTest::SetUp();
        services.platform.filePicker = picker;
        services.platform.analytics = analytics;
        services.platform.paths = std::make_shared<test::FakePaths>(dir.path());
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }
};

TEST_F(PictureSaveTest, DesktopWritesIntoThePickedFolder)
{
    services.platform.os = OperatingSystem::Linux;
    picker->folder = dir.path();
    ChatPaintPage page(services, image);
    page.findChild<QPushButton*>(QStringLiteral("saveImage"))->click();
    // An ASSERT, because the next check takes the first name from the list and needs one to be
    // there.
    ASSERT_EQ(files(), QStringList{QStringLiteral("fenx_share_1700000000000.png")});
    // QImage's == also compares the pixel format, and a loaded PNG may come back in another one
    // than it was saved from, so the file is brought to the RGB32 of the original first.
    EXPECT_EQ(QImage(dir.filePath(files().first())).convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("保存成功")});
}

TEST_F(PictureSaveTest, DesktopCancelWritesNothing)
{
    services.platform.os = OperatingSystem::Windows;
    ChatPaintPage page(services, image);
    page.save();
    // picker->folder is left unset, which counts as a cancelled choice. The picker must have been
    // asked once, but a cancel is neither success nor failure, so no notice appears.
    EXPECT_EQ(picker->asked, 1);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(notifier->notices.isEmpty());
}

TEST_F(PictureSaveTest, DesktopWriteFailureIsReported)
{
    services.platform.os = OperatingSystem::MacOS;
    // The parent folder does not exist either, so no file can be created at this path and the save
    // has to end in the failure notice.
    picker->folder = dir.filePath(QStringLiteral("missing/folder"));
    ChatPaintPage page(services, image);
    page.save();
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("保存失败")});
}

TEST_F(PictureSaveTest, PhoneHandsTheFileToTheGallery)
{
    services.platform.os = OperatingSystem::Android;
    auto gallery = std::make_shared<FakeGallery>();
    ChatPaintPage page(services, image, gallery);
    page.save();
    // The file is first written under the app's own path and then handed over by name; once the
    // gallery has accepted it, files() is empty again. The success notice and the one analytics
    // event belong to this outcome.
    ASSERT_EQ(gallery->given, QStringList{dir.filePath(QStringLiteral("fenx_share_1700000000000.png"))});
    EXPECT_EQ(gallery->pictures.first().size(), image.size());
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("保存成功")});
    EXPECT_EQ(analytics->events, QStringList{QStringLiteral("save_image@create_share_image")});
    EXPECT_EQ(picker->asked, 0);
}

TEST_F(PictureSaveTest, PhoneWithoutGalleryKeepsTheFileAndSaysSo)
{
    services.platform.os = OperatingSystem::IOS;
    // Without the third argument the page has no gallery to hand the file to. The file then stays
    // where it was written, the notice reports failure and no event is sent.
    ChatPaintPage page(services, image);
    page.save();
    EXPECT_EQ(files(), QStringList{QStringLiteral("fenx_share_1700000000000.png")});
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("保存失败")});
    EXPECT_TRUE(analytics->events.isEmpty());
}

TEST_F(PictureSaveTest, PreviewShowsThePictureWithRoundedCornersInTheBlueArea)
{
    ChatPaintPage page(services, image);
    page.resize(420, 800);
    page.show();
    // Lets the layout settle after show(), since the preview's size and the picture's rectangle
    // are read next.
    QCoreApplication::processEvents();
    auto* preview = static_cast<PicturePreview*>(page.preview());
    const QRectF shown = preview->pictureRect();
    // As tall as the room within the 20 margins allows, unless that would be too wide.
    EXPECT_NEAR(shown.top(), 20, 0.5);
    EXPECT_LE(shown.width(), preview->width() - 40 + 0.5);
    // The picture keeps its proportions when scaled: the image is 360 by 720, so the shown width
    // is half the shown height.
    EXPECT_TRUE(qFuzzyCompare(shown.width() / shown.height(), qreal(image.width()) / image.height()));

    const QImage grabbed = preview->grab().toImage();
    const QColor blueAccent(0x44, 0x8A, 0xFF);
    EXPECT_EQ(grabbed.pixelColor(5, 5), blueAccent);
    // The corner is rounded off; just inside it the picture's background shows.
    EXPECT_EQ(grabbed.pixelColor(shown.topLeft().toPoint() + QPoint(1, 1)), blueAccent);
    // At 12 by 12 from the corner the probe is past the rounding, and this part of the picture
    // holds no message, so its own background must show.
    EXPECT_EQ(grabbed.pixelColor(shown.topLeft().toPoint() + QPoint(12, 12)), kBackground);
}

// --- the "生成图片" bar

class PictureGenButtonTest : public PictureExportTest {
protected:
    QTemporaryDir dbDir;
    // Declared ahead of user and chat, which are both constructed with it.
    AppWriterRepository appWriter{services};
    UserBloc user{services, appWriter};
    AiChatBloc chat{services, appWriter};
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    QWidget window;
    // Owned by window through Qt's parent link, so it is not deleted by hand. window is declared
    // after chat and user and is thus destroyed before them.
    Navigator* navigator = new Navigator(&window);

    void SetUp() override
    {
        PictureExportTest::SetUp();
        services.platform.os = OperatingSystem::Android;
        services.platform.analytics = analytics;
        // The database is opened before chat.init(), and waitFor blocks until that coroutine has
        // finished, so the messages below go into a chat that is ready.
        services.database.openDb(dbDir.filePath(QStringLiteral("fenx.db")));
        QCoro::waitFor(chat.init());
        chat.askSystem(QStringLiteral("第一个问题"));
        chat.system(QStringLiteral("系统提示"));
        chat.askSystem(QStringLiteral("第二个问题"));
        // The 400 by 900 window stands for the screen in the expected picture sizes. The empty
        // page pushed below lies under the preview, so that closing the preview still leaves a
        // page.
        window.resize(400, 900);
        navigator->resize(window.size());
        navigator->push(NoAnimRouter(new QWidget));
    }
    // Runs before the members are destroyed, so the database is closed by the time dbDir removes
    // its folder.
    void TearDown() override { services.database.closeDb(); }

    const QList<Message>& entries() const { return chat.state().messages.messages(); }
};

TEST_F(PictureGenButtonTest, RendersTheSelectionAndLeavesSelectModeWhenThePreviewCloses)
{
    chat.select(entries()[2]);
    chat.select(entries()[0]);
    // nullopt makes the bar take the selected messages. The bar is a local with window as its
    // parent; it is destroyed first and leaves window's list of children, so it is not deleted
    // twice.
    PictureGenButton bar(chat, user, *navigator, std::nullopt, &window);
    bar.button()->click();

    auto* page = qobject_cast<ChatPaintPage*>(navigator->top());
    ASSERT_NE(page, nullptr);
    const qreal ratio = bar.devicePixelRatioF();
    const qreal content = expectedContentHeight({entries()[0], entries()[2]}, 400);
    EXPECT_EQ(page->image().size(), QSize(int(400 * ratio), int((900 - 80) * ratio)));
    // Confirms which height rule applies: below 900 − 160 = 740 the screen decides, which gives
    // the 820 rows expected above, times the ratio.
    EXPECT_LT(content, 900 - 160);
    EXPECT_EQ(analytics->events, QStringList{QStringLiteral("create_image@create_share_image")});
    EXPECT_TRUE(chat.state().selectMode);

    ASSERT_TRUE(navigator->pop());
    // Select mode is still on while the preview is open and may end some time after pop() returns,
    // so the test runs the event loop for up to two seconds instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chat.state().selectMode; }, 2000));
    EXPECT_TRUE(chat.state().selects.isEmpty());
}

TEST_F(PictureGenButtonTest, GivenMessagesTakePrecedenceOverTheSelection)
{
    chat.select(entries()[0]);
    QList<Message> many;
    // Forty messages need at least 40 + 40 × 35 = 1440 units, more than the 900 of the screen. The
    // height then follows the list, so a picture made from the single selected entry could not
    // match.
    for (int i = 0; i < 40; ++i)
        many.append(Message::ask(QStringLiteral("给定的消息 %1").arg(i)));
    PictureGenButton bar(chat, user, *navigator, many, &window);
    bar.generate();
    auto* page = qobject_cast<ChatPaintPage*>(navigator->top());
    ASSERT_NE(page, nullptr);
    const qreal ratio = bar.devicePixelRatioF();
    // Here generate() is called directly rather than through a click. The content is measured at
    // the window's width of 400, the footer's 80 is added, and the sum is scaled before it is cut
    // to whole pixels.
    EXPECT_EQ(page->image().height(), int((expectedContentHeight(many, 400) + 80) * ratio));
}

} // namespace
} // namespace fenx::ui
