#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace fenx {

// The host's key-value store of texts, integers and flags. A missing key, or a value that cannot be
// read as the asked type, reads as nothing.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual std::optional<qint64> getInt(const QString& key) const = 0;
    virtual std::optional<bool> getBool(const QString& key) const = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void setInt(const QString& key, qint64 value) = 0;
    virtual void setBool(const QString& key, bool value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;
    // Every key that holds a value.
    virtual QStringList keys() const = 0;
};

} // namespace fenx
