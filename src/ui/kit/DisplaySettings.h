#pragma once

#include <QObject>
#include <memory>

namespace fenx {
class ColorSchemeSource;
class Preferences;
} // namespace fenx

namespace fenx::ui {

// The person's display choices for the run: the appearance (light, dark, or the desktop's preference)
// and whether answers in the chat list are rendered as markdown. Loaded from the preferences at
// construction, where the appearance is applied at once; each change is saved, applied and signalled.
class DisplaySettings final : public QObject {
    Q_OBJECT
public:
    enum class Appearance { Light, Dark, System };
    Q_ENUM(Appearance)

    // source may be empty: the system appearance is light then.
    DisplaySettings(Preferences& preferences, std::shared_ptr<ColorSchemeSource> source,
                    QObject* parent = nullptr);

    Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    // Off by default: answers in the chat list are shown as plain text.
    bool chatMarkdown() const { return m_chatMarkdown; }
    void setChatMarkdown(bool on);

signals:
    void appearanceChanged(Appearance appearance);
    void chatMarkdownChanged(bool on);

private:
    void applyScheme();

    Preferences& m_preferences;
    std::shared_ptr<ColorSchemeSource> m_source;
    Appearance m_appearance = Appearance::Light;
    bool m_chatMarkdown = false;
};

} // namespace fenx::ui
