#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QNetworkAccessManager;

namespace fenx::ui {

// A round picture on a white disc with a soft shadow: the picture is inset by the rim width on every side,
// clipped to a circle and scaled to cover it.
class CircleImage final : public QWidget {
    Q_OBJECT
public:
    // image: an asset ("assets/..."), a network address or a file path.
    // Pictures named by an address are downloaded through network.
    CircleImage(QNetworkAccessManager* network, const QString& image, int size, int border, QWidget* parent = nullptr);

    void setImage(const QString& image);
    // Shows a picture that is already loaded.
    void setLoadedImage(const QImage& image);
    const QImage& loadedImage() const { return m_image; }

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_source;
    int m_border;
    QNetworkAccessManager* m_network;
    QImage m_image;
};

} // namespace fenx::ui
