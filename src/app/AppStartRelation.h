#pragma once

#include "remote/AuthResult.h"
#include "storage/SnapshotFiles.h"

#include <QObject>
#include <functional>
#include <optional>

namespace fenx {

class Services;

class AiChatBloc;
class AppBloc;
class AuthBloc;
class UserBloc;
namespace ui {
class SplashPage;
}

// Turns the outcome of start-up into what happens next. On success it restores the stored sign-in,
// starts the user state as a visitor and loads the conversation; the restore's outcome then fills the
// user state, greets and asks for the home shell, or asks for the sign-in page. On failure the splash offers
// the repair, which closes the chat database and moves it aside (kept, named with the time), tells the user,
// and ends the program three seconds later. When a good automatic snapshot exists the offer first proposes
// the restore: the damaged file is moved aside the same way, the newest good snapshot is copied into its
// place and start-up runs again; a snapshot that cannot be restored after all ends in the repair.
class AppStartRelation final : public QObject {
    Q_OBJECT
public:
    AppStartRelation(Services& services, AppBloc& appBloc, AuthBloc& authBloc,
                     std::function<UserBloc&()> userBloc, AiChatBloc& aiChatBloc, ui::SplashPage& splash,
                     QObject* parent = nullptr);

    void repair();
    // Puts the snapshot offered back in place of the damaged database and starts again.
    void restore();

signals:
    // Start-up has finished successfully.
    void started();
    // The splash gives way to the home shell (signed in) or to the sign-in page.
    void homeRequested(const fenx::AuthResult& result);
    void signInRequested();

private:
    static constexpr double kRestoredNoticeSeconds = 5;

    // Closes the database and moves its file aside; the copy's path ("" when there was no file), none
    // when it cannot be moved, which the user is told.
    std::optional<QString> moveDamagedAside();
    // Tells the user the repair is done, opening says how it came to it, and ends the program soon.
    void closeAfterRepair(const QString& copy, const QString& opening);
    void setOfferEnabled(bool enabled);

    Services& m_services;
    AppBloc& m_appBloc;
    AuthBloc& m_authBloc;
    std::function<UserBloc&()> m_userBloc;
    AiChatBloc& m_aiChatBloc;
    ui::SplashPage& m_splash;
    bool m_decided = false;
    // The newest good snapshot when the failed start offered one.
    std::optional<SnapshotFile> m_snapshot;
    // When the snapshot that the current start-up runs on was taken.
    std::optional<qint64> m_restoredFrom;
};

} // namespace fenx
