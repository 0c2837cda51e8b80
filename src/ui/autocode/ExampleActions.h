#pragma once

#include "remote/AutoCodeExampleModel.h"

#include <QList>
#include <QString>

namespace fenx::ui {

// What can be done with one gallery entry, in the order the buttons stand.
enum class ExampleAction { Delete, Pin, Preview, Share };

// The user's own spells can also be deleted and pinned; the service's examples only previewed and shared.
QList<ExampleAction> exampleActions(bool isRecommend);
QString exampleActionLabel(ExampleAction action);

// The list after an action that changes it: every entry of md5 removed, or moved to the top.
QList<AutoCodeExample> withoutExample(QList<AutoCodeExample> list, const QString& md5);
QList<AutoCodeExample> pinnedExample(const QList<AutoCodeExample>& list, const AutoCodeExample& example);

// The text "分享" copies.
QString exampleShareText(const AutoCodeExample& example);

} // namespace fenx::ui
