#include "ui/picture/ChatPictures.h"

#include "platform/AppContext.h"
#include "remote/GlobalRemoteConfig.h"
#include "ui/picture/QrCodeImage.h"

namespace fenx::ui {

ChatPictures ChatPictures::load(const QString& avatar)
{
    return ChatPictures{QImage(kLogoAsset), qrCodeImage(downloadAddress()), loadAvatar(avatar)};
}

QString downloadAddress()
{
    const QString remote = GlobalRemoteConfig::current()->officialWebsite;
    return remote.isEmpty() ? AppContext::instance().settings.officialWebsite() : remote;
}

QImage loadAvatar(const QString& avatar)
{
    QImage image;
    if (avatar.startsWith(QLatin1String("assets")))
        image.load(QStringLiteral(":/") + avatar);
    else if (!avatar.isEmpty())
        image.load(avatar);
    return image.isNull() ? QImage(kDefaultAvatarAsset) : image;
}

} // namespace fenx::ui
