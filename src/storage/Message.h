#pragma once

#include <QString>
#include <optional>

namespace fenx {

// The state of a chat entry. Never stored: rows read back from the database are `success`.
enum class MsgStatus {
    start,   // the answer placeholder; nothing received yet
    waiting, // the answer is arriving piece by piece
    typing,  // complete, still being written out on screen
    success, // final; questions are created in this state
    error,   // a system text reporting a failure
};

QString msgStatusName(MsgStatus status);

// Sub-types of the AutoCode conversation; 0 marks an ordinary message.
inline constexpr int kMSTACInit = 100;
inline constexpr int kMSTACUseMainPrompt = 200;
inline constexpr int kMSTACResult = 600;
inline constexpr int kMSTACResultError = 601;
inline constexpr int kMSTACResultHint = 700;
inline constexpr int kMSTACUserFeedback = 800;
inline constexpr int kMSTACEnd = 900;

// Message types.
inline constexpr int kMessageTypeAsk = 0;
inline constexpr int kMessageTypeAnswer = 1;
inline constexpr int kMessageTypeSystem = 2;
inline constexpr int kMessageTypeEmpty = -1;

// A fresh random version-4 UUID without braces.
QString generateId();

// The fields Message::copyWith may replace; everything else is carried over.
struct MessageChanges {
    std::optional<QString> content;
    std::optional<qint64> createAt;
    std::optional<QString> extraJson;
    std::optional<QString> realContent;
    std::optional<MsgStatus> status;
    std::optional<int> subType;
};

// One entry of a conversation. A default-constructed value is the empty placeholder.
struct Message {
    QString content;
    int cost = 0;
    int type = kMessageTypeEmpty;
    MsgStatus status = MsgStatus::success;
    int multiple = 1;
    qint64 id = -1;       // row id; -1 when not read back from the database
    qint64 createAt = -1; // -1 until stored
    int subType = 0;
    QString realContent;
    QString extraJson;
    QString generateId; // the identity by which an entry is found again

    static Message ask(const QString& content);
    static Message answer(MsgStatus status, const QString& content = {}, int cost = 0,
                          const QString& extraJson = {}, int multiple = 1, const QString& realContent = {},
                          int subType = 0);
    static Message system(const QString& content, MsgStatus status, int subType = 0);

    Message copyWith(const MessageChanges& changes) const;

    // While busy, an answer is still on its way and the conversation refuses new work.
    bool isBusy() const
    {
        return status == MsgStatus::start || status == MsgStatus::waiting || status == MsgStatus::typing;
    }

    // Debug output only.
    QString toString() const;

    bool operator==(const Message&) const = default;
};

// What searches return when no message matches.
inline const Message kEmptyMessage{};

} // namespace fenx
