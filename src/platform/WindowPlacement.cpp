/*
 * Turns a window's placement into a compact JSON text and back, and fits a saved rectangle onto
 * the present screens. fromJson() accepts only a usable size, while fitOnScreens() deals with
 * positions that no longer suit. The fitting first picks a screen, then settles the size, and last
 * moves the window, because the position depends on the final size.
 */
#include "platform/WindowPlacement.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace fenx {

QString WindowPlacement::toJson() const
{
    const QJsonObject json{{QStringLiteral("x"), geometry.x()},
                           {QStringLiteral("y"), geometry.y()},
                           {QStringLiteral("width"), geometry.width()},
                           {QStringLiteral("height"), geometry.height()},
                           {QStringLiteral("maximized"), maximized}};
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

std::optional<WindowPlacement> WindowPlacement::fromJson(const QString& text)
{
    // Unreadable text gives an empty object, which the key check below then rejects.
    const QJsonObject json = QJsonDocument::fromJson(text.toUtf8()).object();
    // toInt() would turn a missing number into 0 unnoticed, so the four are checked first. A
    // missing "maximized" is allowed and reads as false.
    for (const char* key : {"x", "y", "width", "height"})
        if (!json.value(QLatin1String(key)).isDouble())
            return std::nullopt;
    WindowPlacement placement;
    placement.geometry =
        QRect(json.value(QStringLiteral("x")).toInt(), json.value(QStringLiteral("y")).toInt(),
              json.value(QStringLiteral("width")).toInt(), json.value(QStringLiteral("height")).toInt());
    placement.maximized = json.value(QStringLiteral("maximized")).toBool();
    if (placement.geometry.width() <= 0 || placement.geometry.height() <= 0)
        return std::nullopt;
    return placement;
}

namespace {

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    // One factor is widened before multiplying so that the area is computed in 64 bits.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// The start of a span of length inside the area [areaStart, areaStart + areaLength), as near to wanted
// as it fits; the area's start when the span is longer than the area.
int fitSpan(int wanted, int length, int areaStart, int areaLength)
{
    // With wanted 1800, length 800 and an area from 0 to 1920, the result is 1120. The outer max
    // makes the area's start win when the span is too long.
    return std::max(areaStart, std::min(wanted, areaStart + areaLength - length));
}

} // namespace

QRect fitOnScreens(const QRect& saved, const QList<QRect>& screens, const QSize& minimumSize)
{
    if (screens.isEmpty())
        return saved;
    // Equal overlaps keep the earlier screen in the list.
    const auto most = std::max_element(screens.begin(), screens.end(), [&](const QRect& a, const QRect& b) {
        return overlap(saved, a) < overlap(saved, b);
    });
    const bool onAScreen = overlap(saved, *most) > 0;
    const QRect screen = onAScreen ? *most : screens.first();
    // The minimum is applied last, so it wins even over a smaller screen: 3000x900 on 1920x1080
    // with a minimum of 800x600 gives 1920x900.
    const QSize size = saved.size().boundedTo(screen.size()).expandedTo(minimumSize);
    const QPoint wanted = onAScreen ? saved.topLeft()
                                    : screen.topLeft() + QPoint((screen.width() - size.width()) / 2,
                                                                (screen.height() - size.height()) / 2);
    return QRect(QPoint(fitSpan(wanted.x(), size.width(), screen.x(), screen.width()),
                        fitSpan(wanted.y(), size.height(), screen.y(), screen.height())),
                 size);
}

} // namespace fenx
