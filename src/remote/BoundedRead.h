#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QNetworkReply;

namespace fenx {

// How much of a peer's answer is read, and for how long: its size, the longest pause between two
// reads, and the time of the whole request from the call on.
struct ReadBounds {
    qint64 maxBytes = 0;
    int gapMs = 0;
    int totalMs = 0;
};

// The size bound of a peer's JSON answer (records, document lists, search results, completions): far
// above what any of them holds.
inline constexpr qint64 kMaxJsonAnswerBytes = 4 * 1024 * 1024;

// An answer read within its bounds.
struct BoundedBody {
    enum class Exceeded { None, Size, Gap, Total };

    QByteArray bytes; // the whole body, or what came before a bound struck
    Exceeded exceeded = Exceeded::None;
    QString failure; // why the read stopped, in the user's words; empty when no bound struck

    bool ok() const { return exceeded == Exceeded::None; }
};

// Reads the reply to its end within the bounds. When a bound strikes, the reply is aborted and the
// result says which bound and why; otherwise the reply has finished by itself, with or without a
// network error, which the caller reads from the reply as before. The caller keeps the reply alive
// until this returns.
QCoro::Task<BoundedBody> readBounded(QNetworkReply* reply, ReadBounds bounds);

} // namespace fenx
