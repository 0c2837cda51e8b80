#pragma once

#include <QImage>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace fenx {
class UserBloc;
struct UserState;
} // namespace fenx

namespace fenx::ui {

class CircleImage;
class FirstCharHead;

// The current user's picture: a signed-in user's avatar (an asset, an address or a file), the first
// character of the name when there is no avatar, the default picture for visitors. Follows the user state.
class AuthUserAvatar final : public QWidget {
    Q_OBJECT
public:
    AuthUserAvatar(UserBloc& user, int size, QWidget* parent = nullptr);

private:
    void show(const UserState& state);

    CircleImage* m_image;
    FirstCharHead* m_head;
};

// The avatar's source for a state: empty for a signed-in user without one.
QString avatarSource(const UserState& state);

// The same picture as an image (the first-character badge drawn at size), for views that paint it.
QCoro::Task<QImage> loadUserAvatar(QNetworkAccessManager* network, UserState state, int size);

} // namespace fenx::ui
