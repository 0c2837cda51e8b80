/*
 * Checks a picture cropper from its arithmetic up to the saved file. The first tests drive the
 * geometry alone: layout and picture set a starting placement, gestures change a transform on top
 * of it, and the end of a gesture pulls the result back to the frame. The fixture tests then send
 * mouse, wheel and touch events to a real page in a navigator and follow the result through the
 * PNG on disk, the user state and the stored login record. Expected numbers in both halves rest on
 * the same placement, a 2:1 picture lying 720 × 360 behind a 360 square frame.
 */
#include "ui/user/ClipImagePage.h"
#include "account/UserBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/AuthResult.h"
#include "storage/PreferenceKeys.h"
#include "support/ContextGuard.h"
#include "support/FakeBackend.h"
#include "support/FakeHost.h"
#include "support/RecordingNotifier.h"
#include "support/SignedInUserSetter.h"
#include "ui/kit/AuthUserAvatar.h"
#include "ui/kit/CircleImage.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/Routes.h"
#include "ui/user/ClipArea.h"
#include "ui/user/ClipGeometry.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace fenx::ui {
namespace {

// Fed in as a scale factor below to pin down that a value which compares false with everything
// still ends on a limit, the upper one.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The 2000 × 1000 picture in a 400 × 800 area: frame (20, 220) 360 square, picture (-160, 220) 720 × 360.
ClipGeometry wideInTall()
{
    ClipGeometry geometry;
    geometry.layout(QSizeF(400, 800));
    geometry.setPicture(QSize(2000, 1000));
    return geometry;
}

// The transform is applied on top of the starting placement, so 1 means the picture as first
// placed, not one screen unit per picture pixel.
double scaleOf(const ClipGeometry& geometry)
{
    return ClipGeometry::maxScaleOnAxis(geometry.transform());
}

// Compares with a small tolerance because the edges come out of divisions and scalings; the name
// tells which table row failed.
void expectRect(const QRectF& actual, const QRectF& expected, const char* name)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6) << name;
}

TEST(ClipGeometryTest, ThePictureStartsCentredCoveringTheFrameAlongItsShorterSide)
{
    const struct {
        // The frame's side is 0.9 of the area's shorter side, here 0.9 × 400 = 360, and the frame
        // is centred. The picture's shorter side is fitted to it: 2000 × 1000 is scaled by 360 /
        // 1000 = 0.36 to 720 × 360, and centring puts its left edge at 200 - 360 = -160.
        const char* name;
        QSize picture;
        QSizeF area;
        QRectF clip, image;
    } cases[] = {
        {"wide in tall", {2000, 1000}, {400, 800}, {20, 220, 360, 360}, {-160, 220, 720, 360}},
        {"tall in tall", {1000, 2000}, {400, 800}, {20, 220, 360, 360}, {20, 40, 360, 720}},
        {"square in wide", {500, 500}, {800, 400}, {220, 20, 360, 360}, {220, 20, 360, 360}},
        {"tall in wide", {300, 600}, {800, 400}, {220, 20, 360, 360}, {220, -160, 360, 720}},
    };
    for (const auto& c : cases) {
        // The placement is the same whether the picture or the layout comes first.
        for (const bool pictureFirst : {true, false}) {
            ClipGeometry geometry;
            if (pictureFirst)
                geometry.setPicture(c.picture);
            geometry.layout(c.area);
            if (!pictureFirst)
                geometry.setPicture(c.picture);
            EXPECT_DOUBLE_EQ(geometry.side(), 360) << c.name;
            expectRect(geometry.clipRect(), c.clip, c.name);
            expectRect(geometry.imageRect(), c.image, c.name);
            // Before any gesture the transform changes nothing, so the transformed rectangle
            // equals the starting one.
            expectRect(geometry.distZone(), c.image, c.name);
        }
    }

    // With a layout but no picture, wheel and gesture calls must be harmless and must not make a
    // rectangle appear, since input can reach the area before a picture is there.
    ClipGeometry empty;
    empty.layout(QSizeF(400, 800));
    EXPECT_TRUE(empty.distZone().isNull()) << "no picture, no rectangle";
    empty.wheel(-1);
    empty.gestureStart({200, 400});
    empty.gestureUpdate({250, 400}, {50, 0}, 1, 1);
    empty.gestureEnd();
    EXPECT_TRUE(empty.distZone().isNull());

    // A later layout moves the frame but keeps the picture's starting rectangle.
    ClipGeometry geometry = wideInTall();
    // The new frame is 0.9 × 600 = 540 square at (30, 130). The picture is still 360 high, so a
    // relayout alone does not make it cover the frame again.
    geometry.layout(QSizeF(600, 800));
    expectRect(geometry.clipRect(), {30, 130, 540, 540}, "relaid frame");
    expectRect(geometry.distZone(), {-160, 220, 720, 360}, "relaid picture");
}

TEST(ClipGeometryTest, TheScaleStepKeepsTheScaleWithinItsLimits)
{
    const struct {
        // The product of start and factor is held between 0.8 and 4: 1 × 0.5 = 0.5 is raised to
        // 0.8, 3 × 2 = 6 is cut to 4. A start already on a limit stays there, as 0.8 × 0.9 = 0.72
        // goes back to 0.8.
        double start, factor, expected;
    } cases[] = {
        {1, 1, 1},       {1, 2, 2},    {2, 0.5, 1},
        {1, 0.5, 0.8},   {3, 2, 4},    {1, 0, 0.8},
        {1, kNaN, 4},    {2, kNaN, 4}, {1, std::numeric_limits<double>::infinity(), 4},
        {0.8, 0.9, 0.8}, {4, 1.1, 4},
    };
    for (const auto& c : cases) {
        // Qt applies the left factor first, so the point is scaled and then moved; the origin
        // therefore lands on (30, -40) whatever the scale is.
        const QTransform start = QTransform::fromScale(c.start, c.start) * QTransform::fromTranslate(30, -40);
        const QTransform stepped = ClipGeometry::scaleStep(start, c.factor);
        EXPECT_NEAR(ClipGeometry::maxScaleOnAxis(stepped), c.expected, 1e-9) << c.start << " × " << c.factor;
        // The scaling is about the picture's origin: the translation stays.
        EXPECT_EQ(stepped.map(QPointF(0, 0)), QPointF(30, -40));
    }
}

TEST(ClipGeometryTest, APinchFollowsTheFingersWithinTheLimits)
{
    const struct {
        double pinch, expected;
    } cases[] = {{2, 2}, {0.9, 0.9}, {10, 4}, {0.1, 0.8}, {kNaN, 4}};
    for (const auto& c : cases) {
        ClipGeometry geometry = wideInTall();
        const QPointF start(100, 300);
        geometry.gestureStart(start);
        // Maps the finger position back into untransformed coordinates to remember which picture
        // point it lies on. Mapping that point forward after the update must give the new finger
        // position.
        const QPointF under = geometry.transform().inverted().map(start);
        // The fingers move by (40, 20) while they pinch, so one update has to both scale and move.
        // The focal point must hold even where the scale is cut, as with 10, which ends at 4.
        geometry.gestureUpdate(QPointF(140, 320), QPointF(40, 20), 2, c.pinch);
        EXPECT_NEAR(scaleOf(geometry), c.expected, 1e-9) << c.pinch;
        // The picture point that was under the fingers moved with them.
        const QPointF now = geometry.transform().map(under);
        EXPECT_NEAR(now.x(), 140, 1e-9) << c.pinch;
        EXPECT_NEAR(now.y(), 320, 1e-9) << c.pinch;
        EXPECT_NEAR(geometry.distZone().width(), 720 * c.expected, 1e-6) << c.pinch;
    }

    // The pinch scale is taken against the scale at the gesture's start, not compounded per update.
    ClipGeometry geometry = wideInTall();
    geometry.gestureStart({200, 400});
    // Each value replaces the one before. Multiplied together they would give 1.5 × 2 × 2.5 = 7.5
    // and end on the limit of 4 instead of 2.5.
    for (const double pinch : {1.5, 2.0, 2.5})
        geometry.gestureUpdate({200, 400}, {}, 2, pinch);
    EXPECT_NEAR(scaleOf(geometry), 2.5, 1e-9);
    geometry.gestureEnd();
    geometry.gestureStart({200, 400});
    // The new gesture starts from the 2.5 the last one left behind, so halving gives 1.25. At 2.5
    // the picture still covers the frame, which is why ending that gesture did not reset it.
    geometry.gestureUpdate({200, 400}, {}, 2, 0.5);
    EXPECT_NEAR(scaleOf(geometry), 1.25, 1e-9);

    // A pan turns into a zoom when a second pointer comes, and a zoom stays one.
    geometry.gestureStart({200, 400});
    // The gesture before this one was a zoom that was never ended, so reading a pan here also
    // shows that a new start clears the old kind.
    geometry.gestureUpdate({210, 400}, {10, 0}, 1, 1);
    EXPECT_EQ(geometry.gesture(), ClipGeometry::Gesture::Pan);
    geometry.gestureUpdate({210, 400}, {}, 2, 1);
    EXPECT_EQ(geometry.gesture(), ClipGeometry::Gesture::Scale);
    // One finger is lifted but the gesture goes on. The kind must not fall back to a pan before
    // the gesture ends.
    geometry.gestureUpdate({220, 400}, {10, 0}, 1, 1);
    EXPECT_EQ(geometry.gesture(), ClipGeometry::Gesture::Scale);
    geometry.gestureEnd();
    EXPECT_EQ(geometry.gesture(), ClipGeometry::Gesture::None);
}

TEST(ClipGeometryTest, ReleasingClosesGapsToTheFrameOrPutsASmallPictureBack)
{
    // Frame (20, 220)–(380, 580); picture at start (-160, 220)–(560, 580).
    const struct {
        const char* name;
        // Each drag opens a gap that the release closes by moving the picture, without scaling it.
        // Dragging by -400 leaves the right edge at 560 - 400 = 160, short of the frame's 380, so
        // the picture moves until its left edge is 380 - 720 = -340. Dragging by -100 leaves it at
        // 460, which still covers the frame, so nothing moves.
        QPointF drag;
        double pinch;
        // An empty rectangle marks the row whose result is worked out in the loop from the
        // rectangle before release.
        QRectF released;
    } cases[] = {
        {"left edge inside", {200, 0}, 1, {20, 220, 720, 360}},
        {"top edge inside", {0, 50}, 1, {-160, 220, 720, 360}},
        {"right edge inside", {-400, 0}, 1, {-340, 220, 720, 360}},
        {"bottom edge inside", {0, -30}, 1, {-160, 220, 720, 360}},
        {"left and top inside", {250, 40}, 1, {20, 220, 720, 360}},
        {"no gap", {-100, 0}, 1, {-260, 220, 720, 360}},
        {"a shade smaller still counts as the frame's size", {0, 0}, 0.9995, {}},
        {"smaller than the frame", {60, 10}, 0.99, {-160, 220, 720, 360}},
    };
    for (const auto& c : cases) {
        ClipGeometry geometry = wideInTall();
        geometry.gestureStart({200, 400});
        geometry.gestureUpdate(QPointF(200, 400) + c.drag, c.drag, 1, 1);
        // The pinch is a gesture of its own after the drag. In the 0.99 row the drag to x = -100
        // survives its own release, and only the release after the pinch puts everything back to
        // -160.
        if (c.pinch != 1) {
            geometry.gestureEnd();
            geometry.gestureStart({200, 400});
            geometry.gestureUpdate({200, 400}, {}, 2, c.pinch);
        }
        // Must be read before the gesture ends, because the end is what moves the picture.
        const QRectF before = geometry.distZone();
        geometry.gestureEnd();
        // At 0.9995 the picture is 359.82 high and leaves 0.09 open above and below the frame.
        // Both gaps cannot be closed by moving, and the bottom edge is the one that ends up
        // aligned.
        const QRectF expected = c.released.isNull()
                                    ? before.translated(0, geometry.clipRect().bottom() - before.bottom())
                                    : c.released;
        expectRect(geometry.distZone(), expected, c.name);
        // The rectangle and the transform are read separately by callers, so both must show the
        // corrected position after the release.
        expectRect(geometry.transform().mapRect(geometry.imageRect()), expected, c.name);
    }
}

TEST(ClipGeometryTest, TheSourceIsThePartOfThePictureUnderTheFrame)
{
    ClipGeometry geometry = wideInTall();
    // The result is in picture pixels. The frame starts 180 units right of the picture's left
    // edge, and 180 / 0.36 = 500; its side is 360 / 0.36 = 1000.
    expectRect(geometry.sourceRect(), {500, 0, 1000, 1000}, "at start");
    geometry.gestureStart({200, 400});
    geometry.gestureUpdate({380, 400}, {180, 0}, 1, 1);
    geometry.gestureEnd();
    expectRect(geometry.sourceRect(), {0, 0, 1000, 1000}, "dragged to the left edge");
    geometry.gestureStart({20, 220});
    // Doubling raises the placement scale from 0.36 to 0.72, so the frame now spans 360 / 0.72 =
    // 500 pixels. The focal point is the frame's corner, which keeps the source's origin at 0. The
    // gesture is still open, so the source can be read during one.
    geometry.gestureUpdate({20, 220}, {}, 2, 2);
    expectRect(geometry.sourceRect(), {0, 0, 500, 500}, "zoomed about the frame's corner");
}

// --- the page

QString writePicture(const QString& path, const QImage& image)
{
    // PNG is lossless, which lets later checks compare colours exactly.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Left half red, right half blue.
QImage redBlue(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    // Takes the remaining columns rather than half again, so an odd width leaves no unpainted
    // column.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// A signed-in user whose avatar folder is a temporary one; the page in a navigator whose body is 400 × 800.
class ClipImagePageTest : public ::testing::Test {
protected:
    // Declared first because the reference below binds to its services. Members are destroyed in
    // reverse order, so the navigator goes first, then the user bloc, then the repository that
    // bloc was built with.
    test::ContextGuard guard;
    Services& services = guard.services;
    std::shared_ptr<test::RecordingNotifier> notifier = std::make_shared<test::RecordingNotifier>();
    test::FakeBackend backend;
    QTemporaryDir dir;
    std::unique_ptr<AppWriterRepository> appWriter;
    std::unique_ptr<UserBloc> user;
    Navigator navigator;

    void SetUp() override
    {
        services.notifier = notifier;
        // Set before the repository is built, so that the endpoint is in the settings from the
        // start.
        services.settings.set(QStringLiteral("backendEndpoint"), backend.server.baseUrl() + "/v1");
        services.platform.paths = std::make_shared<test::FakePaths>(dir.filePath(QStringLiteral("support")));
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("support")));
        test::SignedInUserSetter::setId(services, QStringLiteral("u1"));
        appWriter = std::make_unique<AppWriterRepository>(services);
        user = std::make_unique<UserBloc>(services, *appWriter);
        // A stored login record has to exist, since saving an avatar is later checked by reading
        // this record back.
        AuthResult record;
        record.userId = QStringLiteral("u1");
        guard.preferences->setString(prefkeys::kLoginResult, record.toJsonText());
        ASSERT_TRUE(QCoro::waitFor(user->init(UserState::signedIn(
            UserPerformance{QStringLiteral("13900000000"), QStringLiteral("u1"), QString(),
                            QStringLiteral("assets/images/default_avatar.png"), 100, 50, false}))));
        // The 56 units beyond 800 are taken up by the page's app bar; the area is asserted to be
        // 400 × 800 further on.
        navigator.resize(400, 856);
        // A plain bottom route, so that a depth of 1 later means the clip page has left.
        navigator.push(NoAnimRouter(new QWidget));
        navigator.show();
    }

    // Pushes a page and spins the event loop until the picture has loaded or a notice has
    // appeared. Notices left over from earlier would end the wait at once, so a test that expects
    // one clears them first.
    ClipImagePage* open(const QString& file)
    {
        auto* page = new ClipImagePage(*user, file);
        navigator.push(NoAnimRouter(page));
        // The result is dropped on purpose of the callers' own assertions: after a timeout the
        // page is returned with no picture, and they fail on that.
        static_cast<void>(QTest::qWaitFor(
            [&] { return !page->area()->picture().isNull() || !notifier->notices.isEmpty(); }));
        return page;
    }

    QString picturePath(const QImage& image) const
    {
        // The name is fixed, so each call overwrites the picture written before it.
        return writePicture(dir.filePath(QStringLiteral("picked.png")), image);
    }
};

TEST_F(ClipImagePageTest, TheSavedAvatarIsTheFramedPartAtOneHundredPixels)
{
    // The 400 × 200 picture lies 720 × 360 from x = -160; the frame from x = 20 covers its middle.
    const struct {
        const char* name;
        // The placement scale is 360 / 200 = 1.8, so the frame shows 200 picture pixels. Undragged
        // these are columns 100 to 300, half red and half blue; a drag of 180 shifts them by 100,
        // to 0 to 200 or 200 to 400. Those drags bring a picture edge exactly onto the frame's
        // edge, so the release corrects nothing.
        int drag;
        QColor left, right;
    } cases[] = {
        {"as placed", 0, Qt::red, Qt::blue},
        {"dragged right onto the red half", 180, Qt::red, Qt::red},
        {"dragged left onto the blue half", -180, Qt::blue, Qt::blue},
    };
    for (const auto& c : cases) {
        ClipImagePage* page = open(picturePath(redBlue(400, 200)));
        ASSERT_TRUE(page->confirmButton()->isEnabled()) << c.name;
        ClipArea* area = page->area();
        ASSERT_EQ(area->size(), QSize(400, 800)) << c.name;
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 400));
        QTest::mouseMove(area, QPoint(200 + c.drag, 400));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(200 + c.drag, 400));
        EXPECT_NEAR(area->geometry().distZone().left(), -160 + c.drag, 1e-6) << c.name;

        QSignalSpy saved(page, &ClipImagePage::saved);
        // The file name carries the time in milliseconds, so moving the clock gives each pass its
        // own file.
        guard.clock->advanceMs(1000);
        page->confirmButton()->click();
        // Built from the clock after the click, which matches only while the clock has not moved
        // since the save.
        const QString path =
            dir.filePath(QStringLiteral("support/clip_avatar%1.png").arg(guard.clock->nowMs()));
        // No event loop runs between the click and this check, so the whole save has to finish
        // within the click.
        ASSERT_EQ(saved.size(), 1) << c.name;
        EXPECT_EQ(saved.first().first().toString(), path);
        EXPECT_EQ(user->state().performance->avatar, path) << c.name;
        // The path must be in the stored login record as well as in the live state, or the next
        // reader of the record would get the old avatar.
        EXPECT_EQ(AuthResult::fromJsonText(*guard.preferences->getString(prefkeys::kLoginResult))->avatar,
                  path);
        EXPECT_EQ(navigator.depth(), 1) << "the page left";

        const QImage avatar(path);
        ASSERT_EQ(avatar.size(), QSize(100, 100)) << c.name;
        for (int y : {0, 50, 99}) {
            // Undragged, the colours meet at column 50. The samples at 30 and 70 keep clear of it,
            // so smoothing at the seam cannot disturb them.
            for (const auto& [x, colour] : {std::pair{0, c.left}, std::pair{30, c.left},
                                            std::pair{70, c.right}, std::pair{99, c.right}})
                EXPECT_EQ(avatar.pixelColor(x, y), colour) << c.name << " at " << x << "," << y;
        }
    }
    EXPECT_TRUE(notifier->notices.isEmpty());
}

TEST_F(ClipImagePageTest, TheNewAvatarShowsWhereverTheUsersPictureIs)
{
    AuthUserAvatar shown(*user, 56);
    // The widget is built before the avatar changes, so it has to pick the change up from the user
    // bloc by itself.
    auto* circle = shown.findChild<CircleImage*>();
    ASSERT_NE(circle, nullptr);
    ClipImagePage* page = open(picturePath(redBlue(400, 200)));
    QTest::mousePress(page->area(), Qt::LeftButton, {}, QPoint(200, 400));
    QTest::mouseMove(page->area(), QPoint(380, 400));
    QTest::mouseRelease(page->area(), Qt::LeftButton, {}, QPoint(380, 400));
    page->confirm();
    // Waits for an image of the saved avatar's size rather than for the state change, because the
    // picture is loaded after the state has changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return circle->loadedImage().size() == QSize(100, 100); }));
    // Without the drag, column 50 would be the first blue one. Red here shows that the dragged
    // framing was what got saved.
    EXPECT_EQ(circle->loadedImage().pixelColor(50, 50), QColor(Qt::red));
}

TEST_F(ClipImagePageTest, TheWheelZoomsInWhenScrollingUpAndStopsAtTheLimits)
{
    const struct {
        int angle, events;
        // An upward step multiplies by 1.1, and a step that is zero or downward by 0.9. Thirty
        // steps pass the limits by far: 1.1 to the 15th is about 4.18, and 0.9 cubed is 0.729.
        double expected;
    } cases[] = {{120, 1, 1.1}, {-120, 1, 0.9}, {0, 1, 0.9}, {120, 30, 4.0}, {-120, 30, 0.8}};
    for (const auto& c : cases) {
        ClipImagePage* page = open(picturePath(redBlue(400, 200)));
        ClipArea* area = page->area();
        for (int i = 0; i < c.events; ++i) {
            QWheelEvent wheel(QPointF(200, 400), area->mapToGlobal(QPointF(200, 400)), QPoint(),
                              QPoint(0, c.angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area, &wheel);
        }
        // At 0.9 the picture is smaller than the frame and stays so: the wheel has no release that
        // would put it back.
        EXPECT_NEAR(scaleOf(area->geometry()), c.expected, 1e-9) << c.angle << " × " << c.events;
        navigator.pop();
    }
}

TEST_F(ClipImagePageTest, TwoFingersZoomWithinTheLimitsAndOneFingerMoves)
{
    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    ClipImagePage* page = open(picturePath(redBlue(400, 200)));
    ClipArea* area = page->area();
    // The spread is half the distance between the fingers. The temporary event sequence is sent
    // when it is destroyed at the end of the statement, so both moves arrive as one touch event.
    const auto fingersApart = [&](int spread) {
        QTest::touchEvent(area, screen.get())
            .move(0, QPoint(200 - spread, 400))
            .move(1, QPoint(200 + spread, 400));
    };
    // The fingers start 20 apart, and later distances are measured against that: 80 gives 4, 360
    // gives 18 and is cut to 4, and 2 gives 0.1 and is raised to 0.8.
    QTest::touchEvent(area, screen.get()).press(0, QPoint(190, 400)).press(1, QPoint(210, 400));
    fingersApart(40);
    EXPECT_NEAR(scaleOf(area->geometry()), 4.0, 1e-9) << "four times apart";
    fingersApart(180);
    EXPECT_NEAR(scaleOf(area->geometry()), 4.0, 1e-9) << "the upper limit";
    fingersApart(1);
    EXPECT_NEAR(scaleOf(area->geometry()), 0.8, 1e-9) << "the lower limit";
    QTest::touchEvent(area, screen.get()).release(0, QPoint(199, 400)).release(1, QPoint(201, 400));
    EXPECT_TRUE(area->geometry().transform().isIdentity()) << "smaller than the frame: put back";

    QTest::touchEvent(area, screen.get()).press(0, QPoint(200, 400));
    QTest::touchEvent(area, screen.get()).move(0, QPoint(250, 430));
    // While the finger is down the gap above the frame is allowed: the top lies at 220 + 30 = 250.
    // Only the release closes it, and the sideways move of 50 survives because it opened no gap.
    EXPECT_EQ(area->geometry().distZone().topLeft(), QPointF(-110, 250));
    QTest::touchEvent(area, screen.get()).release(0, QPoint(250, 430));
    EXPECT_EQ(area->geometry().distZone().topLeft(), QPointF(-110, 220)) << "the gap above closed";
}

TEST_F(ClipImagePageTest, APictureThatCannotBeDecodedIsReportedAndThePageCanBeLeft)
{
    const QString garbage = dir.filePath(QStringLiteral("garbage.png"));
    // The header is well formed but just 64 bytes of pixels follow, so the claimed size must end
    // in an error notice like any other undecodable file.
    const QString huge = dir.filePath(QStringLiteral("huge.pgm"));
    for (const auto& [path, bytes] :
         {std::pair{garbage, QByteArray("not a picture at all")},
          // A header that claims 10^10 pixels.
          std::pair{huge, QByteArray("P5\n100000 100000\n255\n") + QByteArray(64, '\x7f')}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed at the end of each pass, so its bytes are on disk before a page reads
        // it.
        file.write(bytes);
    }
    for (const QString& path : {garbage, huge, dir.filePath(QStringLiteral("missing.png"))}) {
        // Both lists are emptied because opening the page waits for a notice, and because exactly
        // one is expected for each path.
        notifier->all.clear();
        notifier->notices.clear();
        ClipImagePage* page = open(path);
        ASSERT_EQ(notifier->all.size(), 1) << path.toStdString();
        EXPECT_EQ(notifier->all.first().kind, Notifier::Kind::Error);
        EXPECT_EQ(notifier->all.first().text, QStringLiteral("图片加载失败"));
        EXPECT_FALSE(page->confirmButton()->isEnabled());
        EXPECT_TRUE(page->area()->geometry().distZone().isNull());
        // A failed load disables confirming but must leave the way back open.
        page->findChild<CustomAppBar*>()->backButton()->click();
        EXPECT_EQ(navigator.depth(), 1);
    }
}

TEST_F(ClipImagePageTest, ALargePictureIsKeptAtTheBoundAndStillFramedFromItsOwnPixels)
{
    ClipImagePage* page = open(picturePath(redBlue(4200, 2100)));
    // The longer side is cut from 4200 to 4096 and the shorter one follows the ratio to 2048. The
    // placement depends on that ratio, so the picture lies exactly where a small one would.
    EXPECT_EQ(page->area()->picture().size(), QSize(4096, 2048));
    EXPECT_EQ(page->area()->geometry().distZone(), QRectF(-160, 220, 720, 360));
    const QImage avatar = page->area()->clippedPicture();
    EXPECT_EQ(avatar.size(), QSize(100, 100));
    // The frame covers columns 1024 to 3072 of the kept picture and the colours meet at 2048, the
    // middle, so 10 and 90 fall well inside each half.
    EXPECT_EQ(avatar.pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(avatar.pixelColor(90, 50), QColor(Qt::blue));
}

TEST_F(ClipImagePageTest, AFailedWriteIsReportedAndThePageStays)
{
    // This folder is never created, so writing the avatar into it fails.
    services.platform.paths = std::make_shared<test::FakePaths>(dir.filePath(QStringLiteral("absent")));
    ClipImagePage* page = open(picturePath(redBlue(400, 200)));
    QSignalSpy saved(page, &ClipImagePage::saved);
    page->confirmButton()->click();
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("保存失败")});
    EXPECT_EQ(saved.size(), 0);
    EXPECT_EQ(navigator.top(), page);
    // A failed write must leave the user's avatar as it was, or the state would name a file that
    // does not exist.
    EXPECT_EQ(user->state().performance->avatar, QStringLiteral("assets/images/default_avatar.png"));
}

} // namespace
} // namespace fenx::ui
