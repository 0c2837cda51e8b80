#pragma once

#include <QString>

namespace fenx {

// Short notices to the user from logic below the screens (the screens install the toast overlay).
class Notifier {
public:
    enum class Kind { Success, Warning, Error };
    virtual ~Notifier() = default;
    virtual void notify(Kind kind, const QString& text, double seconds) = 0;
};

} // namespace fenx
