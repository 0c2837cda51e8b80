/*
 * Opens the desktop home, the history, a dialog and a toast together, switches the scheme while
 * they are open, and looks for anything that did not follow. Two kinds of evidence are used:
 * colours found in palettes and style sheets, and the pixels of grabbed pictures. The fixture
 * keeps the scene still with a manual clock and a cleared focus, since the pictures before and
 * after the round trip are compared exactly. A separate test measures the contrast of the colour
 * tokens without opening a window.
 */
#include "account/AuthBloc.h"
#include "conversation/ChatFixture.h"
#include "support/SchemeGuard.h"
#include "ui/history/ChatHistory.h"
#include "ui/kit/AlertConformDialog.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/kit/Toast.h"
#include "ui/shell/DeskNavigation.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

using theme::Role;
using theme::Tokens;

// Every colour of a scheme, by role.
const Role kRoles[] = {
    &Tokens::page,         &Tokens::pagePhone,     &Tokens::surface,       &Tokens::surfaceHover,
    &Tokens::pressed,      &Tokens::hoverTint,     &Tokens::chosenTint,    &Tokens::field,
    &Tokens::selectedTint, &Tokens::scrim,         &Tokens::toast,         &Tokens::text,
    &Tokens::textStrong,   &Tokens::textSecondary, &Tokens::textSoft,      &Tokens::chipText,
    &Tokens::iconIdle,     &Tokens::stateIdle,     &Tokens::alert,         &Tokens::onPrimary,
    &Tokens::link,         &Tokens::divider,       &Tokens::border,        &Tokens::menuBorder,
    &Tokens::trackOff,     &Tokens::faint,         &Tokens::rule,          &Tokens::ring,
    &Tokens::lineSoft,     &Tokens::hairline,      &Tokens::iconMuted,     &Tokens::primary,
    &Tokens::primaryText,  &Tokens::success,       &Tokens::warning,       &Tokens::error,
    &Tokens::danger,       &Tokens::errorFill,     &Tokens::statusVisitor, &Tokens::contextOn,
    &Tokens::markdownText, &Tokens::inlineCode,    &Tokens::codeBorder,    &Tokens::quoteBackground,
    &Tokens::quoteText,
};

// The colours only the light scheme has: seen in the dark one, they are a page that did not follow.
QSet<QRgb> lightOnlyColours()
{
    QSet<QRgb> light;
    QSet<QRgb> dark;
    for (Role role : kRoles) {
        light.insert((theme::light().*role).rgba());
        dark.insert((theme::dark().*role).rgba());
    }
    // A colour that both schemes use, in whatever role, is taken out, because finding it in a dark
    // page would prove nothing. If white were the light surface and also a dark text, it would not
    // be reported.
    return light - dark;
}

// The colours a style sheet names as #rrggbb or #aarrggbb.
QList<QColor> styleSheetColours(const QString& sheet)
{
    // The word boundary at the end rejects other lengths above six: #1234567 has seven digits and
    // gives no match, not its first six.
    static const QRegularExpression hex(QStringLiteral("#([0-9a-fA-F]{8}|[0-9a-fA-F]{6})\\b"));
    QList<QColor> colours;
    // Qt reads eight digits with the alpha first, and the alpha counts in the later comparison of
    // rgba() values.
    for (auto match = hex.globalMatch(sheet); match.hasNext();)
        colours.append(QColor::fromString(match.next().captured(0)));
    return colours;
}

// The light-only colours in the palettes and style sheets of root and everything inside it, each named
// with the widget that holds it.
QStringList lightLeftovers(QWidget* root)
{
    const QSet<QRgb> lightOnly = lightOnlyColours();
    // findChildren() goes down through the whole tree, hidden widgets included, but leaves out
    // root itself, which is therefore put in front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QStringList found;
    for (QWidget* widget : widgets) {
        const QString name =
            QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName();
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Text,
                                         QPalette::WindowText, QPalette::Button, QPalette::ButtonText})
            // A style sheet's transparent background leaves no brush, whose colour means nothing.
            if (widget->palette().brush(role).style() != Qt::NoBrush &&
                lightOnly.contains(widget->palette().color(role).rgba()))
                found << name + QStringLiteral(" palette ") + widget->palette().color(role).name();
        // styleSheet() returns what was set on this widget and not what it inherits, so a leftover
        // is reported at the widget that has to be changed.
        for (const QColor& colour : styleSheetColours(widget->styleSheet()))
            if (lightOnly.contains(colour.rgba()))
                found << name + QStringLiteral(" style sheet ") + colour.name();
    }
    return found;
}

// The share of a picture's pixels that are dark.
double darkShare(const QImage& image)
{
    qint64 dark = 0;
    // Looks at each second pixel in each second row, about a quarter of the picture, which is
    // enough for a share. Lightness runs from 0 to 255.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += image.pixelColor(x, y).lightness() < 110;
    // The number of samples rounds up: a width of 5 is sampled at 0, 2 and 4, which is (5 + 1) / 2
    // = 3.
    return double(dark) / (qint64((image.width() + 1) / 2) * ((image.height() + 1) / 2));
}

// The desktop home with its three pages, the history, a confirmation dialog and a toast, all open at
// once while the scheme changes.
class ThemeSwitchTest : public test::ChatFixture {
protected:
    test::SchemeGuard scheme;
    AuthBloc auth{appWriter};
    DisplaySettings display{*services.platform.preferences, nullptr};
    std::unique_ptr<Navigator> navigator;
    // A plain pointer, because the page is handed to the navigator through its route and the
    // fixture does not delete it.
    DeskNavigation* shell = nullptr;
    std::unique_ptr<ChatHistory> history;
    std::unique_ptr<AlertConformDialog> dialog;
    QWidget toastHost;

    void SetUp() override
    {
        ChatFixture::SetUp();
        // As the program starts.
        theme::apply(*qApp, false);
        // A question and an answer give the chat page and the history something to draw.
        chat.askSystem(QStringLiteral("一个问题"));
        chat.system(QStringLiteral("一个回答"));
        navigator = std::make_unique<Navigator>();
        navigator->resize(1000, 700);
        shell = new DeskNavigation(ChatContentPage::Holders{chat, user, logic, appWriter, display},
                                   UserHolders{user, chat, logic, auth, appWriter, display, {}, {}});
        navigator->push(NoAnimRouter(shell));
        navigator->show();
        history =
            std::make_unique<ChatHistory>(ChatContentPage::Holders{chat, user, logic, appWriter, display});
        history->resize(500, 600);
        history->show();
        dialog = std::make_unique<AlertConformDialog>(
            QStringLiteral("退出登录"), QStringLiteral("确定要退出吗？"), [] { return okTask(); });
        dialog->show();
        toastHost.resize(400, 300);
        toastHost.show();
        // The toast runs on the manual clock, which the test does not advance, so its time cannot
        // run out while pictures are taken.
        Toast::setHost(&toastHost, clock());
        Toast::success(QStringLiteral("已保存"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator.get()));
        // No caret blinks between two pictures of the same page.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
    }
    void TearDown() override
    {
        // The toast lets go of its host first, then the windows go. They refer to the chat, the
        // user and the blocs, so deferred deletions are carried out here, before the base fixture
        // takes its objects down.
        Toast::setHost(nullptr, nullptr);
        dialog.reset();
        history.reset();
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ChatFixture::TearDown();
    }

    // The dialog needs an action that returns a task; the test does not press its button.
    static QCoro::Task<bool> okTask() { co_return true; }
    std::shared_ptr<ManualClock> clock() const { return guard.clock; }

    QList<QWidget*> openWindows() const
    {
        return {navigator.get(), history.get(), dialog.get(), Toast::current()};
    }
    // Each page of the home, then the history and the dialog.
    QList<QImage> pictures()
    {
        QList<QImage> taken;
        for (int page = 0; page < 3; ++page) {
            shell->setCurrent(page);
            // Lets the page change settle before the picture is taken.
            QCoreApplication::processEvents();
            taken << shell->grab().toImage();
        }
        taken << history->grab().toImage() << dialog->grab().toImage();
        // Five pictures: the three pages, the history and the dialog. The list of names in the
        // test follows this order.
        return taken;
    }
};

TEST_F(ThemeSwitchTest, EveryOpenPageTurnsDarkAtOnceAndBackToTheSameLightPixels)
{
    // Fatal, because openWindows() includes the toast and its widgets are walked without a check
    // for null.
    ASSERT_NE(Toast::current(), nullptr);
    const QList<QImage> before = pictures();

    display.setAppearance(DisplaySettings::Appearance::Dark);
    QCoreApplication::processEvents();
    // The widgets are searched before the pages are turned again, so a page that is out of sight
    // must have followed the change too. The leftovers are joined into one text, which makes a
    // failure print the whole list.
    for (QWidget* window : openWindows())
        EXPECT_EQ(lightLeftovers(window).join(QLatin1Char('\n')).toStdString(), "")
            << window->metaObject()->className();
    const QList<QImage> dark = pictures();
    const char* names[] = {"chat page", "settings", "user page", "history", "dialog"};
    // The limit leaves room for light text and icons on a dark page.
    for (int i = 0; i < dark.size(); ++i)
        EXPECT_GT(darkShare(dark[i]), 0.6) << names[i];

    display.setAppearance(DisplaySettings::Appearance::Light);
    QCoreApplication::processEvents();
    const QList<QImage> after = pictures();
    // Fatal, since the loop below indexes both lists with the same number.
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << names[i] << " looks as it did before the round trip";
}

TEST(ThemeTokens, TextAndLabelsKeepTheirContrastInEachScheme)
{
    // The light colours are the ones the program always had; its secondary and error texts stay at the
    // contrast they had, the dark scheme reaches the common minimum for them.
    const struct {
        const char* what;
        // Pointers to members of Tokens, so one row can be applied to the light and to the dark
        // scheme alike.
        Role foreground;
        Role background;
        // Least contrast ratios, where 1 means no difference and 21 is black on white. Secondary
        // text on a card, for example, passes with 3 in the light scheme but needs 4.5 in the dark
        // one.
        double lightMinimum;
        double darkMinimum;
    } cases[] = {
        {"body text on a card", &Tokens::text, &Tokens::surface, 7, 7},
        {"body text on the page", &Tokens::text, &Tokens::page, 7, 7},
        {"headings on a card", &Tokens::textStrong, &Tokens::surface, 7, 7},
        {"secondary text on a card", &Tokens::textSecondary, &Tokens::surface, 3, 4.5},
        {"secondary text on the page", &Tokens::textSecondary, &Tokens::page, 3, 4.5},
        {"error text on a card", &Tokens::error, &Tokens::surface, 4, 4.5},
        {"a label on the primary colour", &Tokens::onPrimary, &Tokens::primary, 4.5, 4.5},
        {"a label on a red control", &Tokens::onPrimary, &Tokens::danger, 4.5, 4.5},
        {"text in a field", &Tokens::text, &Tokens::field, 7, 7},
        {"a link on a card", &Tokens::primaryText, &Tokens::surface, 4.5, 4.5},
        {"a link on the page", &Tokens::primaryText, &Tokens::page, 4.4, 4.5},
    };
    for (const auto& c : cases) {
        // Names the row in the message if either scheme falls short.
        SCOPED_TRACE(c.what);
        EXPECT_GE(theme::contrastRatio(theme::light().*c.foreground, theme::light().*c.background),
                  c.lightMinimum);
        EXPECT_GE(theme::contrastRatio(theme::dark().*c.foreground, theme::dark().*c.background),
                  c.darkMinimum);
    }
}

} // namespace
} // namespace fenx::ui
