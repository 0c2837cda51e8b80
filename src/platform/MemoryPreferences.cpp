/*
 * Typed reads over one hash of variants: a getter answers only when the stored variant has exactly
 * the asked type, so a text "5" is not read as an integer.
 */
#include "platform/MemoryPreferences.h"

namespace fenx {

std::optional<QString> MemoryPreferences::getString(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<qint64> MemoryPreferences::getInt(const QString& key) const
{
    const auto it = m_values.constFind(key);
    // setInt stores a qint64, whose meta type is LongLong.
    if (it == m_values.cend() || it->typeId() != QMetaType::LongLong)
        return std::nullopt;
    return it->toLongLong();
}

std::optional<bool> MemoryPreferences::getBool(const QString& key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.cend() || it->typeId() != QMetaType::Bool)
        return std::nullopt;
    return it->toBool();
}

} // namespace fenx
