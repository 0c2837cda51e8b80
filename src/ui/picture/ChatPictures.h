#pragma once

#include "platform/OperatingSystem.h"

#include <QImage>
#include <QString>

namespace fenx {
class Services;
}

namespace fenx::ui {

// The caption beside the footer's QR code. A phone's picture says to long-press the code; one made on a
// desktop says to scan it, which also suits whoever looks at it on a computer.
inline const QString kPhoneQrCaption = QStringLiteral("长按二维码\n下载芬铎,与未来对话");
inline const QString kDesktopQrCaption = QStringLiteral("扫描二维码\n下载芬铎,与未来对话");

// The three pictures of a chat picture, decoded, and the caption of the QR code.
struct ChatPictures {
    QImage logo;
    QImage qrCode;
    QImage avatar;
    QString qrCaption = kPhoneQrCaption;

    // The logo, the QR code of the download address, the given avatar and the caption for os.
    static ChatPictures load(const QString& downloadAddress, const QString& avatar, OperatingSystem os);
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
