#pragma once

#include <stdexcept>
#include <string>

namespace fenx {

// A failure of the chat database: opening, a statement, or a transaction.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace fenx
