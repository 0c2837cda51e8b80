#pragma once

#include "platform/Preferences.h"

#include <QSettings>

namespace fenx {

// The preference store of desktop hosts: one QSettings file in the user's configuration directory.
class SettingsPreferences final : public Preferences {
public:
    // The store at the given file (INI format), which is created readable by its owner only.
    explicit SettingsPreferences(const QString& filePath);

    std::optional<QString> getString(const QString& key) const override;
    std::optional<qint64> getInt(const QString& key) const override;
    std::optional<bool> getBool(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;
    void setInt(const QString& key, qint64 value) override;
    void setBool(const QString& key, bool value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;
    QStringList keys() const override;

    QString filePath() const { return m_settings.fileName(); }

private:
    mutable QSettings m_settings;
};

} // namespace fenx
