#pragma once

#include "ui/kit/DragSurface.h"

#include <QCoro/QCoroTask>

namespace fenx {
class AppWriterRepository;
class Services;
class UserBloc;
} // namespace fenx

namespace fenx::ui {

class LoadingBody;

// The dudo gallery: the service's examples ("dudo", isRecommend) or the user's own spells ("我的法术"),
// loaded from the backend each time the page opens, the loading view held for the record's minimum.
// The first two visits also tell how to reach an entry's actions. A visitor has nothing to load.
class AutoCodeExamplePage final : public DragSurface {
    Q_OBJECT
public:
    struct Holders {
        Services& services;
        UserBloc& user;
        AppWriterRepository& backend;
    };
    AutoCodeExamplePage(Holders holders, bool isRecommend, QWidget* parent = nullptr);

    LoadingBody* body() const { return m_body; }

    QCoro::Task<> load();

    // How to reach an entry's actions: the text table's entry on phones, where a card is swiped; on a
    // desktop, where it is dragged or right-clicked, a text that says so.
    static QString guideText(Services& services);

private:
    void retry();
    void showGuide();

    Holders m_holders;
    bool m_isRecommend;
    LoadingBody* m_body;
};

} // namespace fenx::ui
