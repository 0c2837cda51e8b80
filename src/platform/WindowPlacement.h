#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace fenx {

// Where the desktop window stood when it was closed, so that the next start opens it there: its
// geometry when neither maximised nor minimised, and whether it was maximised.
struct WindowPlacement {
    QRect geometry;
    bool maximized = false;

    bool operator==(const WindowPlacement&) const = default;

    // {"x", "y", "width", "height", "maximized"}
    QString toJson() const;
    // None for a text that is not such a record or whose size is not positive.
    static std::optional<WindowPlacement> fromJson(const QString& text);
};

// Where a window last at saved goes on the screens there are now (their available areas, the primary
// first): on the screen it overlaps most, no larger than that screen yet no smaller than minimumSize,
// moved wholly onto it; centred on the primary screen when it overlaps none, as when its screen was
// unplugged. saved as it is when there is no screen.
QRect fitOnScreens(const QRect& saved, const QList<QRect>& screens, const QSize& minimumSize);

} // namespace fenx
