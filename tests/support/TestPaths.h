#pragma once

#include <QByteArray>
#include <QString>

namespace fenx::test {

// The bytes of a fixture under tests/data (path relative to it); empty when it cannot be read.
QByteArray dataFile(const QString& relativePath);
// Copies a folder under tests/data, hidden entries included, into target (created as needed).
bool copyDataFolder(const QString& relativePath, const QString& target);

// The fenx-localservice executable of this build; empty when the build has none.
QString localServiceBinary();

} // namespace fenx::test
