/*
 * Checks that display choices are read from the preferences, applied to the theme, announced once
 * and written back. The preferences live in the fixture and outlast each DisplaySettings object,
 * so building a second object on them stands for a restart. A fake desktop colour scheme supplies
 * what the system appearance follows. The last test puts the settings panel on top and checks both
 * directions, from panel to settings and from settings to panel.
 */
#include "ui/kit/DisplaySettings.h"
#include "platform/MemoryPreferences.h"
#include "storage/PreferenceKeys.h"
#include "support/FakeColorScheme.h"
#include "support/SchemeGuard.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/settings/DisplaySettingPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

using Appearance = DisplaySettings::Appearance;

// Reads the theme that is actually in force, not the stored choice, so the checks notice a choice
// that was saved but not applied.
theme::Scheme schemeInUse()
{
    return theme::tokens().scheme;
}

class DisplaySettingsTest : public ::testing::Test {
protected:
    test::SchemeGuard scheme;
    MemoryPreferences preferences;
    // Shared with the settings under test, so a test can change the desktop's preference while
    // they are alive.
    std::shared_ptr<test::FakeColorScheme> desktop = std::make_shared<test::FakeColorScheme>();
};

TEST_F(DisplaySettingsTest, AFreshInstallationIsLightWithPlainAnswers)
{
    desktop->dark = true; // the light default holds even on a dark desktop
    DisplaySettings display(preferences, desktop);
    EXPECT_EQ(display.appearance(), Appearance::Light);
    EXPECT_FALSE(display.chatMarkdown());
    EXPECT_EQ(schemeInUse(), theme::Scheme::Light);
    EXPECT_TRUE(preferences.keys().isEmpty()) << "nothing is written until the person chooses";
}

TEST_F(DisplaySettingsTest, StoredChoicesAreReadAndAppliedAtStart)
{
    // Light and dark are paired with the opposite desktop, so the desktop cannot be the reason for
    // the result. System appears with both, and the unknown value falls back to light even on a
    // dark desktop.
    const struct {
        const char* stored;
        bool desktopDark;
        Appearance appearance;
        theme::Scheme scheme;
    } cases[] = {
        {"light", true, Appearance::Light, theme::Scheme::Light},
        {"dark", false, Appearance::Dark, theme::Scheme::Dark},
        {"system", true, Appearance::System, theme::Scheme::Dark},
        {"system", false, Appearance::System, theme::Scheme::Light},
        {"sepia", true, Appearance::Light, theme::Scheme::Light},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        preferences.setString(prefkeys::kDisplayAppearance, QString::fromLatin1(c.stored));
        desktop->dark = c.desktopDark;
        // Built anew in each round, after the preference and the desktop are set, because the
        // stored value is read at construction.
        DisplaySettings display(preferences, desktop);
        EXPECT_EQ(display.appearance(), c.appearance);
        EXPECT_EQ(schemeInUse(), c.scheme);
    }
}

TEST_F(DisplaySettingsTest, ChoicesSurviveARestart)
{
    {
        DisplaySettings display(preferences, desktop);
        // The spies are connected before the first change. Each setter then runs twice with the
        // same value and must be heard only once.
        QSignalSpy appearance(&display, &DisplaySettings::appearanceChanged);
        QSignalSpy markdown(&display, &DisplaySettings::chatMarkdownChanged);
        display.setAppearance(Appearance::Dark);
        display.setAppearance(Appearance::Dark);
        display.setChatMarkdown(true);
        display.setChatMarkdown(true);
        EXPECT_EQ(appearance.count(), 1) << "choosing what is already chosen says nothing";
        EXPECT_EQ(markdown.count(), 1);
        EXPECT_EQ(schemeInUse(), theme::Scheme::Dark) << "applied at once";
    }
    // The theme outlives the settings object and would still be dark, so it is put back to light;
    // the dark scheme below can then come only from the stored choice.
    theme::setScheme(*qApp, theme::Scheme::Light);
    DisplaySettings again(preferences, desktop);
    EXPECT_EQ(again.appearance(), Appearance::Dark);
    EXPECT_TRUE(again.chatMarkdown());
    EXPECT_EQ(schemeInUse(), theme::Scheme::Dark);
    again.setAppearance(Appearance::Light);
    again.setChatMarkdown(false);
    // Going back to the default is stored as a value like any other choice.
    EXPECT_EQ(preferences.getString(prefkeys::kDisplayAppearance), QStringLiteral("light"));
    EXPECT_EQ(preferences.getBool(prefkeys::kDisplayChatMarkdown), false);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Light);
}

TEST_F(DisplaySettingsTest, FollowingTheSystemTracksTheDesktopOnlyWhileChosen)
{
    DisplaySettings display(preferences, desktop);
    desktop->set(true);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Light) << "a light choice ignores the desktop";

    // The desktop turned dark while it was being ignored, so choosing System has to ask for the
    // present state and not wait for the next change.
    display.setAppearance(Appearance::System);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Dark) << "the desktop prefers dark already";
    desktop->set(false);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Light);
    desktop->set(true);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Dark);

    display.setAppearance(Appearance::Light);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Light);
    // Switched both ways and left dark: settings that still followed the desktop would end up dark
    // here.
    desktop->set(false);
    desktop->set(true);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Light);
}

TEST_F(DisplaySettingsTest, WithoutAHostPreferenceTheSystemAppearanceIsLight)
{
    preferences.setString(prefkeys::kDisplayAppearance, QStringLiteral("system"));
    // With no desktop to ask, the choice itself stays System and only the scheme that results from
    // it is light.
    DisplaySettings display(preferences, nullptr);
    EXPECT_EQ(display.appearance(), Appearance::System);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Light);
}

TEST_F(DisplaySettingsTest, ThePanelChoosesByMouseAndKeyboardAndShowsChangesMadeElsewhere)
{
    DisplaySettings display(preferences, desktop);
    DisplaySettingPanel panel(display, DisplaySettingPanel::Form::Strip);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const struct {
        Appearance appearance;
        const char* label;
    } choices[] = {{Appearance::Light, "浅色"}, {Appearance::Dark, "深色"}, {Appearance::System, "跟随系统"}};
    for (const auto& choice : choices)
        EXPECT_EQ(panel.appearanceButton(choice.appearance)->text(), QString::fromUtf8(choice.label));
    EXPECT_TRUE(panel.appearanceButton(Appearance::Light)->isChecked());

    QTest::mouseClick(panel.appearanceButton(Appearance::Dark), Qt::LeftButton);
    EXPECT_EQ(display.appearance(), Appearance::Dark);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Dark);

    // The focus is set first because the space key acts on the focused button. Coming from Dark,
    // the light scheme shows that the key press took effect.
    QAbstractButton* system = panel.appearanceButton(Appearance::System);
    system->setFocus(Qt::TabFocusReason);
    QTest::keyClick(system, Qt::Key_Space);
    EXPECT_EQ(display.appearance(), Appearance::System);
    EXPECT_EQ(schemeInUse(), theme::Scheme::Light) << "the desktop prefers light";

    panel.markdownSwitch()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel.markdownSwitch(), Qt::Key_Space);
    EXPECT_TRUE(display.chatMarkdown());
    EXPECT_EQ(preferences.getBool(prefkeys::kDisplayChatMarkdown), true);

    // Changed on the settings and not on the panel: its buttons and its switch must follow, and
    // the button checked before must let go.
    display.setAppearance(Appearance::Light);
    display.setChatMarkdown(false);
    EXPECT_TRUE(panel.appearanceButton(Appearance::Light)->isChecked());
    EXPECT_FALSE(panel.appearanceButton(Appearance::System)->isChecked());
    EXPECT_FALSE(panel.markdownSwitch()->isChecked());
}

} // namespace
} // namespace fenx::ui
