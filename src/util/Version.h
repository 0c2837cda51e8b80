#pragma once

#include <QString>
#include <stdexcept>

namespace fenx {

class VersionFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Yes when dotted version a is lower than b, comparing the first three parts as numbers.
// Throws VersionFormatError when either has fewer than three parts or a part that is not a number.
bool checkVersion(const QString& a, const QString& b);

} // namespace fenx
