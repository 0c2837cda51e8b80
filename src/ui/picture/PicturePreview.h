#pragma once

#include <QImage>
#include <QWidget>

namespace fenx::ui {

// Shows a picture with rounded corners inside 20-pixel margins, as tall as the space allows and no
// wider than it, smoothly scaled.
class PicturePreview final : public QWidget {
    Q_OBJECT
public:
    explicit PicturePreview(QImage image, QWidget* parent = nullptr);

    // Where the picture is drawn for the current size.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    // The picture scaled for the latest size drawn, kept until the size changes.
    QImage m_scaled;
};

} // namespace fenx::ui
