#pragma once

#include "platform/AppContext.h"
#include "texts/SystemMessage.h"

#include <QList>
#include <QString>
#include <optional>

namespace fenx {

// The text table of a run. Before anything is loaded it holds one empty entry valid everywhere, so
// lookups work from the first moment and fall back to their defaults. Entries are valid for the
// platform and application version of the run's context, and picked with its random source.
class SystemMessageTable {
public:
    explicit SystemMessageTable(const AppContext& context);
    SystemMessageTable(const SystemMessageTable&) = delete;
    SystemMessageTable& operator=(const SystemMessageTable&) = delete;

    // Loads the table at start: stores the built-in table when the stored one is older, then installs
    // the stored table. Any error is printed and leaves the table as it was.
    void initLocalSystemMessage(Preferences& preferences);

    // Replaces every entry at once.
    void fillSystemMessage(QList<SystemMessage> messages);
    // The current entries, in table order.
    const QList<SystemMessage>& systemMessages() const { return m_entries; }

    // The entries valid for this platform (on Linux also the desktop entries that name macOS and
    // Windows) and application version whose type names `kind`, and whose
    // question contains `questionContains` when it is given, in table order. An entry with a version
    // bound that cannot be read (or any bound, when the running version cannot be read) is not valid.
    QList<SystemMessage> getValidSystemMessage(const QString& kind,
                                               const QString& questionContains = {}) const;

    // Random picks among the valid entries. None of them throws: without a valid entry, or when the
    // lookup fails, the text picks give their default and the entry picks give none.
    QString randomOneCopywritingMessage(const QString& key, const QString& defaultText) const;
    // The picked text (or the default) with its first "xxxxx" replaced by `replacement` and the next
    // "xxxxx" after it by `replace2`.
    QString randomOneCopywritingMessageP(const QString& key, const QString& defaultText,
                                         const QString& replacement, const QString& replace2 = {}) const;
    QString randomOneErrorMessage(const QString& key, const QString& defaultText) const;
    std::optional<SystemMessage> randomOneErrorMessageNoDefault(const QString& key) const;
    std::optional<SystemMessage> randomOneHint() const;
    std::optional<SystemMessage> randomOneHintEnd() const;
    std::optional<SystemMessage> randomOneMessageHead() const;
    std::optional<SystemMessage> randomOneMessageEnd() const;
    // The model name stored for `key` (for example "kGPT4ModelKey"), or the default.
    QString getModelName(const QString& key, const QString& defaultText) const;

private:
    std::optional<SystemMessage> pickOne(const char* lookup, const QString& kind,
                                         const QString& key = {}) const;

    const AppContext& m_context;
    QList<SystemMessage> m_entries;
};

} // namespace fenx
