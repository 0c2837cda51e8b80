#pragma once

namespace fenx {
class AppWriterRepository;
class AuthBloc;
class CountDownBloc;
class Services;
} // namespace fenx

namespace fenx::ui {

// What the sign-in pages reach: the run's services (notices, preferences, the remote record), the
// authentication and count-down holders, and the backend client for codes and password changes.
struct SignInHolders {
    Services& services;
    AuthBloc& auth;
    CountDownBloc& countDown;
    AppWriterRepository& appWriter;
};

} // namespace fenx::ui
