#pragma once

#include <QObject>

namespace fenx {

class AppBloc;
namespace ui {
class SplashPage;
}

// Turns the outcome of start-up into what happens next: on success the next step of start-up, on
// failure the splash's repair offer. The repair closes and deletes the chat database, tells the user,
// and ends the program three seconds later.
class AppStartRelation final : public QObject {
    Q_OBJECT
public:
    AppStartRelation(AppBloc& appBloc, ui::SplashPage& splash, QObject* parent = nullptr);

    void repair();

signals:
    // Start-up has finished successfully.
    void started();

private:
    AppBloc& m_appBloc;
    ui::SplashPage& m_splash;
};

} // namespace fenx
