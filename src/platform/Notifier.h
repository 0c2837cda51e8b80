#pragma once

#include <QString>

namespace fenx {

// Short notices to the user from logic below the screens (the screens install the toast overlay here).
class Notifier {
public:
    enum class Kind { Success, Warning, Error };
    virtual ~Notifier() = default;
    virtual void notify(Kind kind, const QString& text, double seconds) = 0;
};

// Shows a notice when a notifier is installed; prints it otherwise.
void notifyUser(Notifier::Kind kind, const QString& text, double seconds = 2);

} // namespace fenx
