/*
 * Keeps the replaceable texts in memory and answers lookups by kind and, for some, by key. A
 * lookup filters the entries by platform, app version, kind and key, then draws one of the matches
 * at random. When nothing matches or the draw throws, the caller gets its own default text or an
 * empty optional. Filling replaces the whole list at once.
 */
#include "texts/SystemMessageTable.h"

#include "util/PlatformList.h"
#include "util/Version.h"

#include <QDebug>

namespace fenx {

namespace {

const QString kPlaceholder = QStringLiteral("xxxxx");

// Stands in until the table is filled. It fits every kind, so a lookup without a key, such as
// randomOneHint, returns a blank entry; its empty question contains no key, so keyed lookups fall
// back to their default.
SystemMessage emptyEntry()
{
    const QString none = QStringLiteral("0");
    return {QString(), QString(), none, none, messagekinds::kAll, messagekinds::kAll};
}

// A stored bound of " 0" is as good as "0": both mean no bound.
bool isUnbounded(const QString& version)
{
    const QString trimmed = version.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("0");
}

bool isValid(const SystemMessage& entry, const QString& platformName, const QString& appVersion,
             const QString& kind, const QString& questionContains)
{
    if (!textPlatformListNames(entry.platform, platformName))
        return false;
    // A substring test on the joined names: "hint" is found in "hint|question" but not in
    // "hi_end". A new kind must not be part of another kind's name.
    if (!entry.type.contains(kind) && entry.type != messagekinds::kAll)
        return false;
    // A bound that cannot be read keeps the entry out (warned when the table was filled).
    if (!isUnbounded(entry.minAppVersionString) &&
        !checkVersion(entry.minAppVersionString, appVersion).value_or(false))
        return false;
    if (!isUnbounded(entry.maxAppVersionString) &&
        !checkVersion(appVersion, entry.maxAppVersionString).value_or(false))
        return false;
    // Keys match anywhere in the question, and an empty key accepts every entry.
    return questionContains.isEmpty() || entry.question.contains(questionContains);
}

// Replaces the first placeholder at or after `from`; returns where the search may continue.
qsizetype replacePlaceholder(QString& text, const QString& value, qsizetype from)
{
    const qsizetype at = text.indexOf(kPlaceholder, from);
    // Continuing at the end makes a following search find nothing.
    if (at < 0)
        return text.size();
    text.replace(at, kPlaceholder.size(), value);
    // With "a xxxxx b xxxxx" and the value "Tom", the placeholder is at 2 and the search resumes
    // at 5, behind the inserted name.
    return at + value.size();
}

} // namespace

SystemMessageTable::SystemMessageTable(const AppContext& context)
    : m_context(context)
    , m_entries{emptyEntry()}
{}

// No match and an exception both end as an empty optional; only the debug log, marked with the
// lookup's name, tells them apart.
std::optional<SystemMessage> SystemMessageTable::pickOne(const char* lookup, const QString& kind,
                                                         const QString& key) const
{
    try {
        const QList<SystemMessage> valid = getValidSystemMessage(kind, key);
        qDebug() << lookup << "key:" << key << "count:" << valid.size();
        // Has to come before the draw, as no index fits an empty list.
        if (valid.isEmpty())
            return std::nullopt;
        return valid.at(m_context.platform.random->nextInt(static_cast<int>(valid.size())));
    } catch (const std::exception& error) {
        qDebug() << lookup << "key:" << key << "failed:" << error.what();
        return std::nullopt;
    }
}

void SystemMessageTable::fillSystemMessage(QList<SystemMessage> messages)
{
    // Unreadable bounds are reported once here, not at each lookup. The entry stays in the list,
    // and isValid rejects it.
    for (const SystemMessage& entry : messages) {
        for (const QString& bound : {entry.minAppVersionString, entry.maxAppVersionString}) {
            if (!isUnbounded(bound) && !parseVersion(bound))
                qWarning().noquote() << "system messages: the version bound" << bound << "of" << entry.type
                                     << "cannot be read; that entry is never valid";
        }
    }
    // The blank starting entry goes too, so after an empty list every lookup comes back without an
    // entry.
    m_entries = std::move(messages);
}

QList<SystemMessage> SystemMessageTable::getValidSystemMessage(const QString& kind,
                                                               const QString& questionContains) const
{
    const QString platformName = operatingSystemName(m_context.platform.os);
    QList<SystemMessage> valid;
    for (const auto& entry : m_entries) {
        if (isValid(entry, platformName, m_context.currentAppVersion, kind, questionContains))
            valid.append(entry);
    }
    return valid;
}

QString SystemMessageTable::randomOneCopywritingMessage(const QString& key, const QString& defaultText) const
{
    const auto picked = pickOne("randomOneCopywritingMessage", messagekinds::kCopywriting, key);
    return picked ? picked->answer : defaultText;
}

QString SystemMessageTable::randomOneCopywritingMessageP(const QString& key, const QString& defaultText,
                                                         const QString& replacement,
                                                         const QString& replace2) const
{
    QString text = randomOneCopywritingMessage(key, defaultText);
    // The second value goes to a placeholder of the text itself, never to one inside the first value.
    const qsizetype next = replacePlaceholder(text, replacement, 0);
    // If the text has a single placeholder, the first value takes it and this one is left out.
    replacePlaceholder(text, replace2, next);
    return text;
}

QString SystemMessageTable::randomOneErrorMessage(const QString& key, const QString& defaultText) const
{
    const auto picked = randomOneErrorMessageNoDefault(key);
    return picked ? picked->answer : defaultText;
}

std::optional<SystemMessage> SystemMessageTable::randomOneErrorMessageNoDefault(const QString& key) const
{
    return pickOne("randomOneErrorMessage", messagekinds::kError, key);
}

std::optional<SystemMessage> SystemMessageTable::randomOneHint() const
{
    return pickOne("randomOneHint", messagekinds::kHint);
}

std::optional<SystemMessage> SystemMessageTable::randomOneHintEnd() const
{
    return pickOne("randomOneHintEnd", messagekinds::kHintEnd);
}

std::optional<SystemMessage> SystemMessageTable::randomOneMessageHead() const
{
    return pickOne("randomOneMessageHead", messagekinds::kMessageHead);
}

std::optional<SystemMessage> SystemMessageTable::randomOneMessageEnd() const
{
    return pickOne("randomOneMessageEnd", messagekinds::kMessageEnd);
}

// With the built-in table, "kGPT4ModelKey" gives "gpt-4"; an app version that fails the entry's
// lowest version of 1.9.0 gets defaultText.
QString SystemMessageTable::getModelName(const QString& key, const QString& defaultText) const
{
    const auto picked = pickOne("getModelName", messagekinds::kModelName, key);
    return picked ? picked->answer : defaultText;
}

} // namespace fenx
