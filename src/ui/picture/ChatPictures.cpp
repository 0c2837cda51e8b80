#include "ui/picture/ChatPictures.h"

#include "remote/Services.h"
#include "ui/kit/ImageSource.h"
#include "ui/picture/QrCodeImage.h"

namespace fenx::ui {

ChatPictures ChatPictures::load(const QString& downloadAddress, const QString& avatar, OperatingSystem os)
{
    return ChatPictures{QImage(kLogoAsset), qrCodeImage(downloadAddress), loadAvatar(avatar),
                        isPhone(os) ? kPhoneQrCaption : kDesktopQrCaption};
}

QString downloadAddress(const Services& services)
{
    const QString remote = services.remote.current()->officialWebsite;
    return remote.isEmpty() ? services.settings.officialWebsite() : remote;
}

QImage loadAvatar(const QString& avatar)
{
    // The person's own avatar: an asset or the file cropped from a picture they chose, never waited for.
    const QImage image = loadLocalImage(avatar, ImageOrigin::Picked);
    return image.isNull() ? QImage(kDefaultAvatarAsset) : image;
}

} // namespace fenx::ui
