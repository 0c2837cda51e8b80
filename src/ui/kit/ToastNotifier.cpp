/*
 * Maps each kind of notice to its toast colour and passes text and duration on unchanged; a value
 * outside the three kinds shows nothing.
 */
#include "ui/kit/ToastNotifier.h"

#include "ui/kit/Toast.h"

namespace fenx::ui {

void ToastNotifier::notify(Kind kind, const QString& text, double seconds)
{
    switch (kind) {
    case Kind::Success:
        Toast::toast(text, Toast::successColor(), seconds);
        return;
    case Kind::Warning:
        Toast::toast(text, Toast::warningColor(), seconds);
        return;
    case Kind::Error:
        Toast::toast(text, Toast::errorColor(), seconds);
        return;
    }
}

} // namespace fenx::ui
