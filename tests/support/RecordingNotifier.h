#pragma once

#include "platform/Notifier.h"

#include <QList>
#include <QStringList>

namespace fenx::test {

// Keeps every notice meant for the user, in order.
struct RecordingNotifier final : Notifier {
    struct Notice {
        Kind kind;
        QString text;
        double seconds;
    };
    void notify(Kind kind, const QString& text, double seconds) override
    {
        notices << text;
        all.append({kind, text, seconds});
    }
    QStringList notices;
    QList<Notice> all;
};

} // namespace fenx::test
