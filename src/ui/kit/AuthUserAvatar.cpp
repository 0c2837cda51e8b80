/*
 * Picks a picture source from the user state and shows it as a round image or as a first-character
 * badge. avatarSource makes the choice for both the widget, whose show method runs again when a
 * relevant part of the state changes, and loadUserAvatar, which delivers the picture as a QImage.
 * In both paths an empty source means the badge.
 */
#include "ui/kit/AuthUserAvatar.h"

#include "account/UserBloc.h"
#include "remote/Services.h"
#include "ui/kit/CircleImage.h"
#include "ui/kit/FirstCharHead.h"
#include "ui/kit/ImageSource.h"

#include <QStackedLayout>

namespace fenx::ui {

namespace {

const QString kDefaultAvatar = QStringLiteral("assets/images/default_avatar.png");

} // namespace

QString avatarSource(const UserState& state)
{
    // Without a performance the result is the default asset, which is not empty. An empty result
    // therefore proves that performance is set, and show and loadUserAvatar dereference it on that
    // ground.
    return state.performance ? state.performance->avatar : kDefaultAvatar;
}

AuthUserAvatar::AuthUserAvatar(UserBloc& user, int size, QWidget* parent)
    : QWidget(parent)
    , m_image(new CircleImage(&user.services().network, QString(), size, 1, ImageOrigin::Picked, this))
    , m_head(new FirstCharHead(QString(), size, this))
{
    setFixedSize(size, size);
    auto* layout = new QStackedLayout(this);
    layout->addWidget(m_image);
    layout->addWidget(m_head);
    user.listen(
        this, [this](const UserState& state) { show(state); },
        [](const UserState& before, const UserState& after) {
            // The name is compared as well because the badge is drawn from it: with an empty
            // avatar, a new name leaves the source unchanged.
            return avatarSource(before) != avatarSource(after) ||
                   (before.performance ? before.performance->username : QString()) !=
                       (after.performance ? after.performance->username : QString());
        });
    show(user.state());
}

void AuthUserAvatar::show(const UserState& state)
{
    const QString source = avatarSource(state);
    auto* layout = static_cast<QStackedLayout*>(this->layout());
    if (source.isEmpty()) {
        m_head->setText(state.performance->username);
        layout->setCurrentWidget(m_head);
    } else {
        m_image->setImage(source);
        layout->setCurrentWidget(m_image);
    }
}

// The coroutine holds its own copy of the state, while network is a bare pointer that must stay
// valid during the load.
QCoro::Task<QImage> loadUserAvatar(QNetworkAccessManager* network, UserState state, int size)
{
    const QString source = avatarSource(state);
    if (source.isEmpty()) {
        FirstCharHead head(state.performance->username, size);
        co_return head.grab().toImage();
    }
    // The avatar is the person's own: the default, an address, or the file cropped from a picture they chose.
    QImage image = co_await loadImage(network, source, 0, ImageOrigin::Picked);
    if (image.isNull())
        image = loadLocalImage(kDefaultAvatar, ImageOrigin::Outside);
    co_return image;
}

} // namespace fenx::ui
