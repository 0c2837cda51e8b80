/*
 * Turns the failure marker of a broken answer stream into the text a person reads. Each marker
 * compared here has its own wording, and anything else falls through to a general one; texts
 * receives the marker with that wording and gives the final string.
 */
#include "conversation/StreamErrorText.h"

#include "chat/StreamMarkers.h"
#include "texts/SystemMessageTable.h"

namespace fenx {

QString streamErrorText(const SystemMessageTable& texts, const QString& failure,
                        const StreamErrorScene& scene)
{
    if (failure == markers::kContentEmpty) {
        // The advice is to switch to the other mode: off when security mode is on, on when it is
        // off.
        const QString advice =
            scene.securityMode
                ? QStringLiteral(", 无法访问芬铎服务器，可以尝试到 <我的页面> 关闭 <安全模式> 或者 "
                                 "<切换网络，重启APP>")
                : QStringLiteral(", 无法访问芬铎服务器，可以尝试到 <我的页面> 切换到 <安全模式> 或者 "
                                 "<切换网络，重启APP>");
        // The proxy name goes in front, which is why both advice texts begin with a comma.
        return texts.randomOneCopywritingMessage(failure, scene.proxyName + advice);
    }
    if (failure == markers::kContextFull)
        return texts.randomOneErrorMessage(
            failure, QStringLiteral("上下文容量已满，请 <右上角, 清空对话记录> 或者 "
                                    "<左上角, 关闭上下文对话> 或者 <降低问题复杂度> ~"));
    if (failure == markers::kConnectTimeout)
        return texts.randomOneErrorMessage(failure, QStringLiteral("请求超时, 请更换网络或者稍后重试 ~"));
    if (failure == markers::kPreCostError)
        return texts.randomOneErrorMessage(
            failure,
            QStringLiteral("当前铎值不足以支撑当前问题，请 <清空上下文> 或 <关闭GPT4> 或 <充值永久铎值> 或 "
                           "<明天再来体验>，Android/Windows/Mac 已支持充值 ~"));
    // Takes every failure not matched above, so a marker with its own wording must be compared
    // before this point. The GPT4 notice leads only when the scene uses it, and the reason is
    // drawn from the marker.
    return texts.randomOneErrorMessage(
        failure, (scene.useGPT4 ? QStringLiteral("GPT4暂不可用! ") : QString()) +
                     QStringLiteral("服务器请求异常，请联系开发人员。错误: ") + markers::reason(failure));
}

} // namespace fenx
