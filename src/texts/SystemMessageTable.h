#pragma once

#include "platform/Preferences.h"
#include "texts/SystemMessage.h"

#include <QList>
#include <QString>
#include <optional>

namespace fenx {

// The process-wide text table. Before anything is loaded it holds one empty entry valid everywhere,
// so lookups work from the first moment and fall back to their defaults.

// Loads the text table at start: stores the built-in table when the stored one is older, then installs
// the stored table. Any error is printed and leaves the table as it was.
void initLocalSystemMessage(Preferences& preferences);

// Replaces every entry at once.
void fillSystemMessage(QList<SystemMessage> messages);
// The current entries, in table order.
QList<SystemMessage> systemMessages();
// Back to the one empty entry of a fresh process.
void resetSystemMessages();

// The entries valid for this platform and application version whose type names `kind`, and whose
// question contains `questionContains` when it is given, in table order. An entry with a version bound
// that cannot be read (or any bound, when the running version cannot be read) is not valid.
QList<SystemMessage> getValidSystemMessage(const QString& kind, const QString& questionContains = {});

// Random picks among the valid entries. None of them throws: without a valid entry, or when the
// lookup fails, the text picks give their default and the entry picks give none.
QString randomOneCopywritingMessage(const QString& key, const QString& defaultText);
// The picked text (or the default) with its first "xxxxx" replaced by `replacement` and the next
// "xxxxx" after it by `replace2`.
QString randomOneCopywritingMessageP(const QString& key, const QString& defaultText,
                                     const QString& replacement, const QString& replace2 = {});
QString randomOneErrorMessage(const QString& key, const QString& defaultText);
std::optional<SystemMessage> randomOneErrorMessageNoDefault(const QString& key);
std::optional<SystemMessage> randomOneHint();
std::optional<SystemMessage> randomOneHintEnd();
std::optional<SystemMessage> randomOneMessageHead();
std::optional<SystemMessage> randomOneMessageEnd();
// The model name stored for `key` (for example "kGPT4ModelKey"), or the default.
QString getModelName(const QString& key, const QString& defaultText);

} // namespace fenx
