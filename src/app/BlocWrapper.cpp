#include "app/BlocWrapper.h"

#include "app/AppBloc.h"
#include "app/AppRepositoryImpl.h"
#include "app/AppStartRelation.h"
#include "app/MyApp.h"

#include <QVBoxLayout>

namespace fenx {

BlocWrapper::BlocWrapper(QWidget* host, QObject* parent)
    : QObject(parent)
    , m_appRepository(std::make_unique<AppRepositoryImpl>(m_network))
    , m_appBloc(new AppBloc(*m_appRepository, this))
    , m_view(new MyApp(host))
    , m_appStartRelation(new AppStartRelation(*m_appBloc, *m_view->splash(), this))
{
    if (host && !host->layout()) {
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }
    // Start-up begins at once; the splash shows meanwhile.
    m_appBloc->initApp();
}

BlocWrapper::~BlocWrapper() = default;

} // namespace fenx
