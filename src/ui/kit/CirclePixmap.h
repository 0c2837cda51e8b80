#pragma once

#include <QPixmap>

namespace fenx::ui {

// The picture scaled into a circle of the given diameter (logical pixels) at the device pixel ratio.
QPixmap circlePixmap(const QPixmap& source, qreal diameter, qreal devicePixelRatio);

} // namespace fenx::ui
