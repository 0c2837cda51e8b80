#pragma once

#include "remote/InviteModel.h"
#include "ui/kit/LoadingBody.h"
#include "ui/user/UserHolders.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace fenx::ui {

// "奖励计划": loads the signed-in user's invitation page and shows it, the loading view for at least the
// remote record's loadInviteDataMinDuration, or the error view with retry. A visitor has nothing to load
// and keeps the loading view.
class InvitePage final : public QWidget {
    Q_OBJECT
public:
    explicit InvitePage(UserHolders holders, QWidget* parent = nullptr);

    // The view on show: a PageLoading, a LoadingError or an InviteDataPage.
    QWidget* body() const;
    // Holds the loading view up when the answer came early (single shot, for the rest of the minimum);
    // the body follows the answer when it fires.
    ClockTimer* minimumLoadingTimer() const;

    // Loads the data, then shows it (or the error) once the minimum loading time is over.
    QCoro::Task<> load();

private:
    void retry();

    UserHolders m_holders;
    LoadingBody* m_body;
};

} // namespace fenx::ui
