#pragma once

#include "storage/Message.h"

#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace fenx {
class Services;
}

namespace fenx::ui {

// What a message's context menu can do besides copying.
struct MessageMenuActions {
    std::function<void(const Message&)> select;
    // Absent where messages cannot be deleted (a saved session).
    std::function<void(const Message&)> remove;
    // The page "消息详情" is reported from.
    QString page;
};

// The context menu of a message, anchored a little above the pointer: "复制", "多选", "删除" (when a
// delete action is given and the message may be deleted), "消息详情".
void showMessageMenu(Services& services, QWidget* parent, const Message& message,
                     const QPoint& globalPosition, MessageMenuActions actions);

} // namespace fenx::ui
