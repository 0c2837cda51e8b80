#pragma once

#include <QString>
#include <array>
#include <optional>

namespace fenx {

// The first three parts of a dotted version, as numbers.
using VersionNumbers = std::array<qint64, 3>;

// The first three parts of version; none when it has fewer than three parts or one of them is not a
// whole number that fits (spaces around a part are allowed, further parts are not looked at).
std::optional<VersionNumbers> parseVersion(const QString& version);

// Yes when dotted version a is lower than b, comparing the first three parts as numbers; none when
// either cannot be read. Versions come from remote records, so an unreadable one is an answer the
// caller decides on, never an exception.
std::optional<bool> checkVersion(const QString& a, const QString& b);

} // namespace fenx
