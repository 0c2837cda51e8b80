#pragma once

#include "platform/Preferences.h"

#include <QHash>
#include <QVariant>

namespace fenx {

// Preferences kept in memory: the store of tests and of runs that must not touch the user's files.
class MemoryPreferences final : public Preferences {
public:
    std::optional<QString> getString(const QString& key) const override;
    std::optional<qint64> getInt(const QString& key) const override;
    std::optional<bool> getBool(const QString& key) const override;
    void setString(const QString& key, const QString& value) override { m_values.insert(key, value); }
    void setInt(const QString& key, qint64 value) override { m_values.insert(key, value); }
    void setBool(const QString& key, bool value) override { m_values.insert(key, value); }
    void remove(const QString& key) override { m_values.remove(key); }
    bool contains(const QString& key) const override { return m_values.contains(key); }
    QStringList keys() const override { return m_values.keys(); }

private:
    QHash<QString, QVariant> m_values;
};

} // namespace fenx
