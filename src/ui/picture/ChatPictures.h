#pragma once

#include <QImage>
#include <QString>

namespace fenx {
class Services;
}

namespace fenx::ui {

// The three pictures of a chat picture, decoded.
struct ChatPictures {
    QImage logo;
    QImage qrCode;
    QImage avatar;

    // The logo, the QR code of the download address and the given avatar.
    static ChatPictures load(const QString& downloadAddress, const QString& avatar);
};

inline const QString kLogoAsset = QStringLiteral(":/assets/images/app_logo.png");
inline const QString kDefaultAvatarAsset = QStringLiteral(":/assets/images/default_avatar.png");

// Where the application is downloaded: the official web site of the remote configuration in force,
// else the deployment's. It serves every platform, which suits a picture shared with others.
QString downloadAddress(const Services& services);

// The avatar picture: an asset when the path starts with "assets", else a local file; the default
// avatar for an empty path or a picture that cannot be read.
QImage loadAvatar(const QString& avatar);

} // namespace fenx::ui
