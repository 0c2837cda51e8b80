/*
 * Checks the shared widgets one by one: icons, avatars, the check mark, the drag area, window
 * buttons, message panels and the dialogs around them. Painting is judged from single pixels or
 * from counts of a colour in a rendered image, and behaviour from simulated mouse input, with a
 * recording window manager standing in for the real one. Dialogs are held through QPointer because
 * closing deletes them, and that deletion is deferred, so tests that depend on it wait for it or
 * send the deferred deletes themselves.
 */
#include "support/ContextGuard.h"
#include "ui/kit/AlertConformDialog.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/CappedText.h"
#include "ui/kit/CheckIndicator.h"
#include "ui/kit/CircleImage.h"
#include "ui/kit/DialogSupport.h"
#include "ui/kit/DragSurface.h"
#include "ui/kit/FirstCharHead.h"
#include "ui/kit/FrameThrottle.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/Theme.h"
#include "ui/kit/WindowButtons.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

namespace {

// Names that must each have a drawing: the icon test renders them one after another, so a missing
// one fails under its own name.
const QStringList kIconNames = {"chat",     "user",     "settings",    "clear",   "help",      "share",
                                "save",     "send",     "stop_circle", "refresh", "more_vert", "outbox",
                                "check",    "warning",  "copy",        "select",  "delete",    "detail",
                                "minimize", "maximize", "restore",     "close"};

// How many pixels are (nearly) opaque and exactly the colour.
// The widget's own painting on a transparent canvas.
QImage paintedAlone(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which render() would otherwise fill in.
    // Pixels the widget does not paint keep alpha 0 and can be tested as transparent.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int pixelsOf(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed edges have a lower alpha or a blended colour and are not counted, so
            // callers ask for a lower bound, such as more than 20, and not for an exact area.
            // QColor::rgb() leaves the alpha out, so the second comparison is about the colour
            // alone.
            if (pixel.alpha() > 240 && pixel.rgb() == color.rgb())
                ++count;
        }
    return count;
}

// Writes down the calls that matter to the tests by name and in order, without touching a window.
// The window pointer is not owned; it has to be set before a widget that watches the window is
// built.
struct RecordingWindowManager final : WindowManager {
    QWidget* w = nullptr;
    bool maximized = false;
    QStringList calls;
    QWidget* window() const override { return w; }
    // Runs the callback on the spot, with no wait for a real window.
    void waitUntilReadyToShow(const WindowOptions&, std::function<void()> ready) override { ready(); }
    void setTitleBarHidden(bool, bool) override {}
    void show() override {}
    void focus() override {}
    void startDragging() override { calls << "drag"; }
    void minimize() override { calls << "minimize"; }
    void maximize() override
    {
        calls << "maximize";
        // The state is kept as well as the call, because isMaximized() has to answer truthfully
        // after a click. No window state event is sent from here or from restore().
        maximized = true;
    }
    void restore() override
    {
        calls << "restore";
        maximized = false;
    }
    bool isMaximized() const override { return maximized; }
    void close() override { calls << "close"; }
    WindowPlacement placement() const override { return {}; }
    QList<QRect> screenAreas() const override { return {}; }
};

} // namespace

TEST(Icons, RenderEveryIconInTheAskedColour)
{
    const QColor red(0xE0, 0x3C, 0x31);
    for (const QString& name : kIconNames) {
        SCOPED_TRACE(name.toStdString());
        const QPixmap pixmap = iconPixmap(name, red, 24, 2.0);
        ASSERT_FALSE(pixmap.isNull());
        // The size is in device pixels: 24 logical pixels at a ratio of 2.0 make 48.
        EXPECT_EQ(pixmap.size(), QSize(48, 48));
        EXPECT_EQ(pixmap.devicePixelRatio(), 2.0);
        const QImage image = pixmap.toImage();
        EXPECT_GT(pixelsOf(image, red), 20);
        EXPECT_EQ(pixelsOf(image, Qt::black), 0) << "the drawing colour never shows through";
    }
    EXPECT_TRUE(iconPixmap(QStringLiteral("no-such-icon"), Qt::black, 24).isNull());

    const QIcon blue = icon(QStringLiteral("send"), Qt::blue);
    // An icon given no size in advance must still draw itself at the size asked for, here 30 and
    // not the 24 used above.
    EXPECT_GT(pixelsOf(blue.pixmap(30, 30).toImage(), Qt::blue), 20);
}

TEST(Icons, IconFontCodePointsMapToOurIcons)
{
    EXPECT_EQ(vekaIcon(59368), QStringLiteral("chat"));
    EXPECT_EQ(vekaIcon(58894), QStringLiteral("user"));
    EXPECT_EQ(vekaIcon(58889), QStringLiteral("clear"));
    // A code point without a mapping gives an empty name, not some default icon.
    EXPECT_TRUE(vekaIcon(1).isEmpty());
}

TEST(FirstCharHead, ShowsTheFirstCharacterUpperCasedOnADarkDisc)
{
    // Characters without case stay as they are, an accented letter is raised with its accent, and
    // an empty name gives an empty letter. The emoji takes two UTF-16 units, so taking a single
    // QChar would cut it in half.
    const std::pair<QString, QString> cases[] = {{"alice", "A"}, {"Bob", "B"}, {"张三", "张"},
                                                 {"émile", "É"}, {"", ""},     {"😀smile", "😀"}};
    for (const auto& [name, letter] : cases) {
        SCOPED_TRACE(name.toStdString());
        FirstCharHead head(name, 40);
        EXPECT_EQ(head.letter(), letter);
    }
    FirstCharHead head(QStringLiteral("x"), 40);
    const QImage image = paintedAlone(head);
    // A point on the horizontal diameter near the left edge, inside the disc but clear of the
    // letter in the middle. The corner point below is about 26 pixels from the centre, past the
    // radius of 20.
    EXPECT_EQ(image.pixelColor(4, 20).rgb(), QColor(0x51, 0x51, 0x51).rgb());
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0) << "the corner lies outside the disc";
}

TEST(CircleImage, CoversTheInsetCircleInsideAWhiteRim)
{
    CircleImage avatar(nullptr, QStringLiteral("assets/images/app_logo.png"), 40, 4);
    EXPECT_FALSE(avatar.loadedImage().isNull()) << "assets are read from the bundled resources";

    // The 4 pixel rim leaves a circle of 32. To cover it, the 80 by 20 picture must grow to 128 by
    // 32. Fitted by width it would be 32 by 8, fill only rows 16 to 24 and leave the sample at row
    // 6 uncovered.
    QImage wide(80, 20, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    avatar.setLoadedImage(wide);
    avatar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&avatar));
    const QImage image = avatar.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 20).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(image.pixelColor(20, 6).rgb(), QColor(Qt::red).rgb()) << "a wide picture still covers the top";
    EXPECT_EQ(image.pixelColor(20, 1).rgb(), QColor(Qt::white).rgb()) << "the rim";
}

// The first request runs at once; the ones that follow within the frame run once, when it ends.
TEST(FrameThrottle, RequestsWithinAFrameRunOnceWhenItEnds)
{
    int runs = 0;
    FrameThrottle throttle([&runs] { ++runs; });
    throttle.request();
    EXPECT_EQ(runs, 1);
    // The frame cannot end while the event loop does not turn.
    for (int i = 0; i < 5; ++i)
        throttle.request();
    EXPECT_EQ(runs, 1);
    // One run from the first request and one for the five that followed make two. The wait turns
    // the event loop, which lets the frame end.
    ASSERT_TRUE(QTest::qWaitFor([&runs] { return runs == 2; }));
}

TEST(CheckIndicator, BlueDiscWhenSelectedGreyRingOtherwise)
{
    CheckIndicator mark;
    EXPECT_EQ(mark.size(), QSize(20, 20));
    QImage image = paintedAlone(mark);
    EXPECT_EQ(image.pixelColor(10, 3).alpha(), 0) << "an empty ring";
    mark.setSelected(true);
    // The image is a snapshot, so the widget has to be rendered again after the selection changes.
    image = paintedAlone(mark);
    EXPECT_EQ(image.pixelColor(10, 2).rgb(), QColor(0x21, 0x96, 0xF3).rgb());
}

TEST(DragSurface, MovesTheWindowOnlyOnceAPressIsDragged)
{
    // A move begun on the press would outlive a quick click where the window manager sees the release first.
    struct Case {
        const char* what;
        QPoint moveTo; // where the pointer goes with the button held; (0, 0) for a plain click
        bool drags;
    };
    // The press is at (100, 20). The tremble moves one pixel each way, which must still count as a
    // click, while the drag goes 40 across and 20 down.
    const Case cases[] = {
        {"a click", QPoint(), false},
        {"a tremble", QPoint(101, 21), false},
        {"a drag", QPoint(140, 40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case, so a drag recorded in one cannot show up in the next.
        auto manager = std::make_shared<RecordingWindowManager>();
        DragSurface surface(manager);
        surface.resize(300, 56);
        surface.show();
        QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(100, 20));
        // A null point marks the plain click: no move is sent, and the release happens where the
        // press was.
        if (!c.moveTo.isNull())
            QTest::mouseMove(&surface, c.moveTo);
        QTest::mouseRelease(&surface, Qt::LeftButton, {}, c.moveTo.isNull() ? QPoint(100, 20) : c.moveTo);
        EXPECT_EQ(manager->calls.contains(QStringLiteral("drag")), c.drags);
    }
}

TEST(WindowButtons, DriveTheWindowAndShowTheRestoreImageWhenMaximised)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    QWidget window;
    auto manager = std::make_shared<RecordingWindowManager>();
    // Set before the buttons are built, because the state event further down is sent to this
    // window and the buttons must be watching it by then.
    manager->w = &window;
    services.platform.windowManager = manager;

    WindowButtons buttons(manager);
    EXPECT_EQ(buttons.minimizeButton()->size(), QSize(30, 30));
    EXPECT_EQ(buttons.maximizeImage(), QStringLiteral("maximize"));

    buttons.maximizeButton()->click();
    // The recording manager sends no state event, so the image must be brought up to date by the
    // click itself.
    EXPECT_EQ(buttons.maximizeImage(), QStringLiteral("restore"));
    buttons.maximizeButton()->click();
    EXPECT_EQ(buttons.maximizeImage(), QStringLiteral("maximize"));
    buttons.minimizeButton()->click();
    buttons.closeButton()->click();
    EXPECT_EQ(manager->calls, (QStringList{"maximize", "restore", "minimize", "close"}));

    // A change made elsewhere (a double click on the title area) is picked up too.
    manager->maximized = true;
    QEvent change(QEvent::WindowStateChange);
    // The event carries no word of the new state; the buttons have to ask the manager, whose flag
    // was changed first. sendEvent delivers at once, so no wait is needed.
    QCoreApplication::sendEvent(&window, &change);
    EXPECT_EQ(buttons.maximizeImage(), QStringLiteral("restore"));
}

TEST(MessagePanel, ButtonRowFollowsTheOptions)
{
    const AsyncButton::Task task = [](QWidget*) -> QCoro::Task<> { co_return; };
    struct Case {
        const char* name;
        OperatingSystem os;
        QString otherText;
        bool withOtherTask;
        bool isImage;
        bool cancel;
        bool other;
    };
    // A second button needs both a text and a task; the third row has the text alone and gets
    // none. A picture panel drops the cancel button as well, and phone and desktop show the same
    // buttons.
    const Case cases[] = {
        {"desktop, one action", OperatingSystem::Linux, {}, false, false, true, false},
        {"desktop, two actions", OperatingSystem::Linux, "保存", true, false, true, true},
        {"second text without task", OperatingSystem::Linux, "保存", false, false, true, false},
        {"phone, two actions", OperatingSystem::Android, "保存", true, false, true, true},
        {"picture", OperatingSystem::Linux, {}, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessagePanel panel({QStringLiteral("清空提示"), QStringLiteral("即将清除当前对话记录"),
                            QStringLiteral("清空"), task, c.otherText,
                            c.withOtherTask ? task : AsyncButton::Task(), c.isImage, isPhone(c.os)});
        // The panel stands alone here, with no dialog to lay it out, so it is given its preferred
        // size before the width is checked.
        panel.resize(panel.sizeHint());
        EXPECT_EQ(panel.cancelButton() != nullptr, c.cancel);
        EXPECT_EQ(panel.otherButton() != nullptr, c.other);
        EXPECT_EQ(panel.confirmButton()->label(), QStringLiteral("清空"));
        if (c.cancel) {
            EXPECT_EQ(panel.cancelButton()->text(), QStringLiteral("取消"));
        }
        if (c.os == OperatingSystem::Linux) {
            EXPECT_EQ(panel.width(), 350);
        }
        // On a phone the buttons have minimum sizes, 70 wide for cancel and 35 high for confirm;
        // the desktop cases check the fixed panel width instead.
        if (c.os == OperatingSystem::Android) {
            EXPECT_GE(panel.cancelButton()->minimumWidth(), 70);
            EXPECT_GE(panel.confirmButton()->minimumHeight(), 35);
        }
    }
}

TEST(CappedText, AShortTextIsShownWholeAndAMegabyteInPart)
{
    CappedText text(360);
    text.setText(QStringLiteral("今晚 23 点维护\n明早恢复"));
    EXPECT_EQ(text.label()->text(), QStringLiteral("今晚 23 点维护\n明早恢复"));
    text.setText(QString(1'000'000, QChar(u'公')));
    // 20,000 characters are kept and one ellipsis is added, which makes 20,001. The ending shows
    // that the ellipsis follows the last kept character directly.
    EXPECT_EQ(text.label()->text().size(), 20001);
    EXPECT_TRUE(text.label()->text().endsWith(QStringLiteral("公…")));
}

TEST(MessagePanel, ALongTextScrollsAboveTheButtonsAndMarkupStaysText)
{
    QStringList lines;
    // Far more lines than fit on a screen, each with tags, so one text serves both the height
    // check and the check that markup is not interpreted.
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("<b>第 %1 行</b>").arg(i);
    auto* panel = new MessagePanel({QStringLiteral("清空提示"), lines.join(u'\n'), QStringLiteral("清空"),
                                    [](QWidget*) -> QCoro::Task<> { co_return; }});
    QPointer<QDialog> dialog = plainDialog(panel, nullptr);
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_LE(dialog->height(), 600);
    // The button's place is translated into the dialog's coordinates. Containing the whole
    // rectangle means that the long text has pushed no part of the button out of sight.
    const QRect button(panel->confirmButton()->mapTo(dialog, QPoint(0, 0)), panel->confirmButton()->size());
    EXPECT_TRUE(dialog->rect().contains(button));
    auto* text = panel->findChild<CappedText*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->label()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(text->label()->text().startsWith(QStringLiteral("<b>第 0 行</b>")));
    dialog->close();
}

TEST(MessagePanel, CancelClosesTheDialogAndConfirmGetsThePanel)
{
    QWidget* confirmedWith = nullptr;
    auto* panel = new MessagePanel({QStringLiteral("清空提示"), QStringLiteral("确定清空？"),
                                    QStringLiteral("清空"), [&](QWidget* context) -> QCoro::Task<> {
                                        confirmedWith = context;
                                        co_return;
                                    }});
    QPointer<QDialog> dialog = plainDialog(panel, nullptr);
    dialog->show();
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    // The task receives the confirm button as its context widget. It has no suspension point
    // before the assignment, so the value is there as soon as the click returns.
    EXPECT_EQ(confirmedWith, panel->confirmButton());
    // Confirming does not close the dialog by itself here, so the cancel button can still be
    // clicked.
    QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
    // The dialog deletes itself once closed, but not within the click, so the test waits for the
    // pointer to clear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 3000));
}

// A text a few lines long is shown whole, however the dialog first guessed its width; one past the cap
// scrolls (the case above).
TEST(MessagePanel, AFewLinesAreShownWholeInTheDialog)
{
    // Covers both ways to become several lines high: long sentences that wrap by width, and short
    // lines with their own breaks. A single line is the smallest case.
    const QString texts[] = {
        QStringLiteral("点击确定，将会进入备份文件选择界面。选择后，将会将备份内容全部导入本地数据。"),
        QStringLiteral("点击确定，将会清除所有本地历史数据，数据无法恢复，建议先进行数据备份。"),
        QStringLiteral("一行"),
        QStringLiteral("第一行\n第二行\n第三行\n第四行\n第五行\n第六行"),
    };
    QWidget window;
    window.resize(900, 660);
    window.show();
    for (const QString& message : texts) {
        SCOPED_TRACE(message.toStdString());
        auto* panel = new MessagePanel({QStringLiteral("恢复提示"), message, QStringLiteral("确定"),
                                        [](QWidget*) -> QCoro::Task<> { co_return; }});
        QPointer<QDialog> dialog = plainDialog(panel, &window);
        dialog->open();
        auto* text = panel->findChild<CappedText*>();
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Posted layout requests must be carried out before measuring, or the checks would see the
        // size from before the text was wrapped.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QLabel* label = text->label();
        // A maximum of 0 means there is nothing to scroll to. The height is then compared with
        // what the label needs at the actual viewport width, since wrapping depends on it.
        EXPECT_EQ(text->verticalScrollBar()->maximum(), 0);
        EXPECT_GE(text->viewport()->height(), label->heightForWidth(text->viewport()->width()));
        dialog->close();
        // Events of this type are sent by name because processEvents() does not carry out
        // deletions posted at the same loop level. The dialog is thus gone before the next one
        // opens over the same window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A dialog dims the window behind it while it is open, whichever kind of dialog it is.
TEST(DialogSupport, ADialogDimsItsWindowWhileOpen)
{
    QWidget window;
    window.resize(900, 660);
    window.show();
    // Searches again on each call, so a null result says that no cover exists at that moment; a
    // kept pointer could outlive its widget.
    auto backdrop = [&] { return window.findChild<QWidget*>(QStringLiteral("dialogBackdrop")); };
    // Functions rather than finished dialogs, so each dialog is created in its own turn, after the
    // previous one and its cover are gone.
    const std::function<QDialog*()> dialogs[] = {
        [&] {
            return plainDialog(
                new MessagePanel({QStringLiteral("恢复提示"), QStringLiteral("确定？"),
                                  QStringLiteral("确定"), [](QWidget*) -> QCoro::Task<> { co_return; }}),
                &window);
        },
        [&] {
            return stickyDialog(
                new MessagePanel({QStringLiteral("提示"), QStringLiteral("请稍候"), QStringLiteral("确定"),
                                  [](QWidget*) -> QCoro::Task<> { co_return; }}),
                &window);
        },
        [&] {
            auto* dialog = new AlertConformDialog(
                QStringLiteral("退出登录"), QStringLiteral("确定退出？"),
                []() -> QCoro::Task<bool> { co_return true; }, &window);
            // This dialog is built by hand, so deletion on close is asked for here; the loop below
            // counts on the dialog going away after done().
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            return dialog;
        },
    };
    for (const auto& make : dialogs) {
        QPointer<QDialog> dialog = make();
        EXPECT_EQ(backdrop(), nullptr);
        dialog->open();
        QWidget* cover = backdrop();
        ASSERT_NE(cover, nullptr);
        EXPECT_TRUE(cover->isVisible());
        EXPECT_EQ(cover->geometry(), window.rect());
        // Lightness runs from 0 to 255 and a white page is at 255, so a value under 150 needs a
        // clearly dark layer on top.
        EXPECT_LT(cover->grab().toImage().pixelColor(5, 5).lightness(), 150) << "the white page is dimmed";
        // The cover must follow the window while the dialog is open. The old size is put back
        // afterwards so that the next dialog starts from the same state.
        window.resize(1000, 700);
        EXPECT_EQ(cover->geometry(), window.rect());
        window.resize(900, 660);
        dialog->done(QDialog::Rejected);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(backdrop(), nullptr) << "the cover goes with the dialog";
    }
}

// Labels on buttons read at 4.5:1 at least; red only where something is destroyed.
TEST(MessagePanel, ConfirmIsRedSecondActionPrimaryAndBothLabelsRead)
{
    const AsyncButton::Task task = [](QWidget*) -> QCoro::Task<> { co_return; };
    MessagePanel panel({QStringLiteral("清空提示"),
                        QStringLiteral("即将清除当前对话记录，是否保存对话到本地？"), QStringLiteral("清空"),
                        task, QStringLiteral("保存"), task});
    // A style names its background by a pointer to a member of the tokens, so this compares which
    // token is used and not a colour value.
    EXPECT_EQ(panel.confirmButton()->buttonStyle().background, &theme::Tokens::danger);
    EXPECT_EQ(panel.otherButton()->buttonStyle().background, &theme::Tokens::primary);
    const ButtonStyle styles[] = {ButtonStyle::redAccent(), ButtonStyle::primary()};
    for (const ButtonStyle& style : styles)
        EXPECT_GE(theme::contrastRatio(style.backgroundColor(), style.foregroundColor()), 4.5)
            << style.backgroundColor().name().toStdString();
    MessageInputDialog::Options options;
    options.title = QStringLiteral("保存对话");
    MessageInputDialog input(options);
    // The input dialog's confirm button follows the same rule of danger red as the panel's.
    EXPECT_EQ(input.findChild<AsyncButton*>()->buttonStyle().background, &theme::Tokens::danger);
}
