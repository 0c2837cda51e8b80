#pragma once

#include <QString>
#include <optional>

namespace fenx {

struct AppConfig {
    QString version = QStringLiteral("1.0.0");
};

// What start-up has reached. initSuccess is unset while starting, then true or false for good.
struct AppState {
    QString dbPath;
    AppConfig appConfig;
    std::optional<bool> initSuccess;
    // Why start-up failed, in a few words for the splash; empty otherwise.
    QString initError;

    // The state published when start-up fails: keeps the configuration, records the computed path.
    AppState failed(const QString& path, const QString& error) const
    {
        AppState next = *this;
        next.dbPath = path;
        next.initSuccess = false;
        next.initError = error;
        return next;
    }
};

// The desktop window size and two layout heights.
struct GlobalConfig {
    int windowWidth = 900;
    int windowHeight = 660;
    double barHeight = 54.0;
    double largeBarHeight = 64.0;
};
inline constexpr GlobalConfig kAppConfig{};

} // namespace fenx
