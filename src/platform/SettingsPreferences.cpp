#include "platform/SettingsPreferences.h"

#include "platform/PrivateFile.h"

#include <QDebug>

namespace fenx {

namespace {

// QSettings groups keys at "/"; keys of this store are flat, so the separator is escaped.
QString flatKey(const QString& key)
{
    QString escaped = key;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%25"));
    escaped.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    escaped.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return escaped;
}

// The file exists before QSettings first writes it, so its atomic rewrites keep the owner-only
// permissions instead of taking the default ones.
const QString& privateFile(const QString& filePath)
{
    QString problem;
    if (!ensurePrivateFile(filePath, &problem))
        qWarning().noquote() << "preferences:" << problem;
    return filePath;
}

} // namespace

SettingsPreferences::SettingsPreferences(const QString& filePath)
    : m_settings(privateFile(filePath), QSettings::IniFormat)
{}

std::optional<QString> SettingsPreferences::getString(const QString& key) const
{
    const QVariant value = m_settings.value(flatKey(key));
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> SettingsPreferences::getInt(const QString& key) const
{
    const QVariant value = m_settings.value(flatKey(key));
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!value.isValid() || !ok)
        return std::nullopt;
    return number;
}

std::optional<bool> SettingsPreferences::getBool(const QString& key) const
{
    const QVariant value = m_settings.value(flatKey(key));
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

void SettingsPreferences::setString(const QString& key, const QString& value)
{
    m_settings.setValue(flatKey(key), value);
}

void SettingsPreferences::setInt(const QString& key, qint64 value)
{
    m_settings.setValue(flatKey(key), value);
}

void SettingsPreferences::setBool(const QString& key, bool value)
{
    m_settings.setValue(flatKey(key), value);
}

void SettingsPreferences::remove(const QString& key)
{
    m_settings.remove(flatKey(key));
}

bool SettingsPreferences::contains(const QString& key) const
{
    return m_settings.contains(flatKey(key));
}

QStringList SettingsPreferences::keys() const
{
    QStringList keys;
    // flatKey percent-encodes every '%' it keeps, so decoding gives the key back exactly.
    for (const QString& flat : m_settings.allKeys())
        keys << QString::fromUtf8(QByteArray::fromPercentEncoding(flat.toUtf8()));
    return keys;
}

} // namespace fenx
