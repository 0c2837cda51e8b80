#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <memory>

namespace fenx {

class AppBloc;
class AppRepositoryImpl;
class AppStartRelation;
class MyApp;

// The root of the application: owns the process-wide state holders, created in their fixed order, and
// the application view below them.
class BlocWrapper final : public QObject {
    Q_OBJECT
public:
    // Builds the view inside host (the main window's content) and starts start-up.
    explicit BlocWrapper(QWidget* host, QObject* parent = nullptr);
    ~BlocWrapper() override;

    AppBloc& appBloc() const { return *m_appBloc; }
    MyApp& view() const { return *m_view; }
    AppStartRelation& appStartRelation() const { return *m_appStartRelation; }

private:
    QNetworkAccessManager m_network;
    std::unique_ptr<AppRepositoryImpl> m_appRepository;
    AppBloc* m_appBloc;
    MyApp* m_view;
    AppStartRelation* m_appStartRelation;
};

} // namespace fenx
