/*
 * Holds the appearance and chat-markdown choices, loads them from the preferences and writes
 * changes back. A setter ignores an unchanged value, so nothing is saved or signalled twice.
 * Changes of appearance and of the desktop's preference both go through applyScheme, which settles
 * on light or dark.
 */
#include "ui/kit/DisplaySettings.h"

#include "platform/HostServices.h"
#include "platform/Preferences.h"
#include "storage/PreferenceKeys.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <array>
#include <utility>

namespace fenx::ui {

namespace {

using Appearance = DisplaySettings::Appearance;

// Loading and saving both read this table, so a new Appearance needs a row here. Without one it
// would be saved as an empty text and read back as light.
constexpr std::array<std::pair<Appearance, const char*>, 3> kStoredNames{{
    {Appearance::Light, "light"},
    {Appearance::Dark, "dark"},
    {Appearance::System, "system"},
}};

// An unknown or missing text reads as light, the look everyone had before choosing.
Appearance appearanceFrom(const std::optional<QString>& stored)
{
    for (const auto& [appearance, name] : kStoredNames)
        if (stored == QLatin1String(name))
            return appearance;
    return Appearance::Light;
}

QString storedName(Appearance appearance)
{
    for (const auto& [candidate, name] : kStoredNames)
        if (candidate == appearance)
            return QString::fromLatin1(name);
    return {};
}

} // namespace

// preferences is kept by reference and must outlive this object.
DisplaySettings::DisplaySettings(Preferences& preferences, std::shared_ptr<ColorSchemeSource> source,
                                 QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_source(std::move(source))
    , m_appearance(appearanceFrom(preferences.getString(prefkeys::kDisplayAppearance)))
    , m_chatMarkdown(preferences.getBool(prefkeys::kDisplayChatMarkdown).value_or(false))
{
    if (m_source)
        m_source->watch(this, [this] {
            // Under Light or Dark a desktop change has no effect; if System is chosen later,
            // applyScheme asks the source afresh.
            if (m_appearance == Appearance::System)
                applyScheme();
        });
    applyScheme();
}

void DisplaySettings::setAppearance(Appearance appearance)
{
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    m_preferences.setString(prefkeys::kDisplayAppearance, storedName(appearance));
    applyScheme();
    // Sent last, so listeners find the new value stored and the scheme already applied.
    emit appearanceChanged(appearance);
}

void DisplaySettings::setChatMarkdown(bool on)
{
    if (on == m_chatMarkdown)
        return;
    m_chatMarkdown = on;
    m_preferences.setBool(prefkeys::kDisplayChatMarkdown, on);
    emit chatMarkdownChanged(on);
}

void DisplaySettings::applyScheme()
{
    const bool dark = m_appearance == Appearance::Dark ||
                      (m_appearance == Appearance::System && m_source && m_source->prefersDark());
    // Without a QApplication the cast gives null: the choice is still kept, but no theme is set.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        theme::setScheme(*app, dark ? theme::Scheme::Dark : theme::Scheme::Light);
}

} // namespace fenx::ui
