/*
 * Builds and copies the values that stand for chat entries. The factories start from a default
 * Message and set what their kind needs, each with a new generate id; id and createAt stay -1
 * until the entry has been stored.
 */
#include "storage/Message.h"

#include <QUuid>

namespace fenx {

QString msgStatusName(MsgStatus status)
{
    switch (status) {
    case MsgStatus::start:
        return QStringLiteral("start");
    case MsgStatus::waiting:
        return QStringLiteral("waiting");
    case MsgStatus::typing:
        return QStringLiteral("typing");
    case MsgStatus::success:
        return QStringLiteral("success");
    case MsgStatus::error:
        return QStringLiteral("error");
    }
    // Reached only by a value outside the enum; the name is then a null string.
    return {};
}

QString generateId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Message Message::ask(const QString& content)
{
    // The status is left at its default, success, so a question never counts as busy.
    Message m;
    m.content = content;
    m.type = kMessageTypeAsk;
    // The qualifier is needed: inside Message the plain name finds the member generateId, a
    // QString, and not the function.
    m.generateId = fenx::generateId();
    return m;
}

Message Message::answer(MsgStatus status, const QString& content, int cost, const QString& extraJson,
                        int multiple, const QString& realContent, int subType)
{
    Message m;
    m.content = content;
    m.cost = cost;
    m.type = kMessageTypeAnswer;
    m.status = status;
    m.multiple = multiple;
    m.subType = subType;
    m.realContent = realContent;
    m.extraJson = extraJson;
    m.generateId = fenx::generateId();
    return m;
}

Message Message::system(const QString& content, MsgStatus status, int subType)
{
    Message m;
    m.content = content;
    m.type = kMessageTypeSystem;
    m.status = status;
    m.subType = subType;
    m.generateId = fenx::generateId();
    return m;
}

Message Message::copyWith(const MessageChanges& changes) const
{
    // The copy keeps id and generateId, so it still means the same stored entry. An unset optional
    // leaves a field alone, while one holding an empty string clears it.
    Message m = *this;
    if (changes.content)
        m.content = *changes.content;
    if (changes.createAt)
        m.createAt = *changes.createAt;
    if (changes.extraJson)
        m.extraJson = *changes.extraJson;
    if (changes.realContent)
        m.realContent = *changes.realContent;
    if (changes.status)
        m.status = *changes.status;
    if (changes.subType)
        m.subType = *changes.subType;
    return m;
}

QString Message::toString() const
{
    // content and realContent are cut to their first 10 characters, but extraJson is written in
    // full.
    return QStringLiteral("Message{content: ") + content.left(10) + QStringLiteral(", cost: ") +
           QString::number(cost) + QStringLiteral(", type: ") + QString::number(type) +
           QStringLiteral(", status: ") + msgStatusName(status) + QStringLiteral(", multiple: ") +
           QString::number(multiple) + QStringLiteral(", id: ") + QString::number(id) +
           QStringLiteral(", createAt: ") + QString::number(createAt) + QStringLiteral(", subType: ") +
           QString::number(subType) + QStringLiteral(", realContext: ") + realContent.left(10) +
           QStringLiteral(",, extraJson: ") + extraJson + QStringLiteral(", generateId: ") + generateId +
           QStringLiteral("}");
}

} // namespace fenx
