#pragma once

#include <QString>
#include <optional>

namespace localservice {

// The API keys the OpenAI-compatible routes accept: <data>/keys.json, read afresh for every request.
//   {"acceptPrefix": "sk-local-",
//    "keys": {"sk-local-quota-0001": {"error": "insufficient_quota"},
//             "sk-local-stall": {"mode": "stall-ms=30000"}, ...}}
// A listed key is accepted and answers with its "error" (an OpenAI error code) and "mode" (mode text);
// any other key is accepted when it begins with "acceptPrefix" (default "sk-local-"; "" accepts none).
class ServiceKeys {
public:
    explicit ServiceKeys(QString dataDir);

    QString path() const;
    // Writes the default key list unless the file exists; false with the reason in *problem.
    bool ensureFile(QString* problem) const;

    // The mode text that comes with an accepted key ("" for none); nothing when the key is refused.
    // *problem is set when the key list cannot be read.
    std::optional<QString> modesOf(const QString& key, QString* problem) const;

private:
    QString m_dataDir;
};

} // namespace localservice
