/*
 * Turns bundled SVG icons into tinted pixmaps and QIcons. A QIcon from icon() holds a
 * TintedIconEngine, which picks the colour for the mode and asks iconPixmap() for the size at
 * hand. iconPixmap() answers from a cache shared by all icons and renders the SVG only on a miss.
 */
#include "ui/kit/Icons.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

namespace fenx::ui {

namespace {

QString iconPath(const QString& name)
{
    return QStringLiteral(":/assets/icons/%1.svg").arg(name);
}

// Icons are drawn black; painting the colour "source in" keeps their shape and coverage.
QImage renderTinted(const QString& name, const QColor& color, QSize pixelSize)
{
    QSvgRenderer renderer(iconPath(name));
    if (!renderer.isValid() || pixelSize.isEmpty())
        return {};
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // SourceIn multiplies the tint by the alpha already in the image, so the background must start
    // fully transparent or the whole square would be coloured.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

// Renders on demand so an icon stays sharp at every size a button asks for.
class TintedIconEngine final : public QIconEngine {
public:
    TintedIconEngine(QString name, QColor color)
        : m_name(std::move(name))
        , m_color(color)
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The icon is square: the shorter side sets its size and the rest is split evenly. In a 40
        // × 24 rectangle it is 24 wide and starts 8 from the left.
        const int side = qMin(rect.width(), rect.height());
        const QPixmap pixmap = iconPixmap(m_name, colorFor(mode), side, ratio);
        const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side,
                           side);
        painter->drawPixmap(target, pixmap);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return iconPixmap(m_name, colorFor(mode), qMin(size.width(), size.height()));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // The size asked for here is already in device pixels.
        const int side = qRound(qMin(size.width(), size.height()) / scale);
        // iconPixmap() multiplies by the scale again, so a request for 48 pixels at scale 2
        // becomes side 24 and renders 48 pixels.
        return iconPixmap(m_name, colorFor(mode), side, scale);
    }

    QIconEngine* clone() const override { return new TintedIconEngine(m_name, m_color); }
    QString key() const override { return QStringLiteral("fenx-tinted"); }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        if (mode != QIcon::Disabled)
            return m_color;
        // Scales the colour's own alpha, so a tint that is already translucent fades further when
        // disabled.
        QColor faded = m_color;
        faded.setAlphaF(m_color.alphaF() * 0.38);
        return faded;
    }

    QString m_name;
    QColor m_color;
};

} // namespace

QPixmap iconPixmap(const QString& name, const QColor& color, int logicalSize, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    // The colour is written with its alpha; without it the normal and the disabled pixmap would
    // share one entry.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(name, color.name(QColor::HexArgb))
                            .arg(logicalSize)
                            .arg(devicePixelRatio);
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // Rounded up so a fractional ratio does not lose a partial pixel: 15 at 1.25 is 18.75 and
    // renders 19.
    const int side = qCeil(logicalSize * devicePixelRatio);
    QPixmap pixmap = QPixmap::fromImage(renderTinted(name, color, QSize(side, side)));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A failed render is not cached, so the next request for that name tries again.
    if (!pixmap.isNull())
        cache.insert(key, pixmap);
    return pixmap;
}

QIcon icon(const QString& name, const QColor& color)
{
    // QIcon takes ownership of the engine.
    return QIcon(new TintedIconEngine(name, color));
}

QString vekaIcon(int codePoint)
{
    switch (codePoint) {
    case VekaIcon::chat:
        return QStringLiteral("chat");
    case VekaIcon::user:
        return QStringLiteral("user");
    case VekaIcon::clear:
        return QStringLiteral("clear");
    case VekaIcon::eyeClosed:
        return QStringLiteral("eye_off");
    case VekaIcon::eyeOpen:
        return QStringLiteral("eye");
    default:
        return {};
    }
}

} // namespace fenx::ui
