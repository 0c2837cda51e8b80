/*
 * Holds the rules of the gallery apart from its widgets: which actions an entry offers, their
 * labels, the list after a change and the text to share. The functions keep no state and return
 * new values, so the caller's list stays as it was.
 */
#include "ui/autocode/ExampleActions.h"

namespace fenx::ui {

QList<ExampleAction> exampleActions(bool isRecommend)
{
    if (isRecommend)
        return {ExampleAction::Preview, ExampleAction::Share};
    return {ExampleAction::Delete, ExampleAction::Pin, ExampleAction::Preview, ExampleAction::Share};
}

QString exampleActionLabel(ExampleAction action)
{
    switch (action) {
    case ExampleAction::Delete:
        return QStringLiteral("删除");
    case ExampleAction::Pin:
        return QStringLiteral("置顶");
    case ExampleAction::Preview:
        return QStringLiteral("完整预览");
    case ExampleAction::Share:
        return QStringLiteral("分享");
    }
    return {};
}

QList<AutoCodeExample> withoutExample(QList<AutoCodeExample> list, const QString& md5)
{
    list.removeIf([&md5](const AutoCodeExample& example) { return example.md5 == md5; });
    return list;
}

// With [a, b, c], pinning c gives [c, a, b]. Copies of c collapse into one, and an example that
// was not in the list is added. `example` may be an element of `list`, because the removal works
// on a separate copy.
QList<AutoCodeExample> pinnedExample(const QList<AutoCodeExample>& list, const AutoCodeExample& example)
{
    QList<AutoCodeExample> pinned = withoutExample(list, example.md5);
    pinned.prepend(example);
    return pinned;
}

QString exampleShareText(const AutoCodeExample& example)
{
    return QStringLiteral("我用 芬铎APP 做了一个 “") + example.title +
           QStringLiteral("” 应用，快来看看吧：") + example.contentUrl;
}

} // namespace fenx::ui
