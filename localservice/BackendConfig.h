#pragma once

#include <QString>

namespace localservice {

// How the local backend behaves: the defaults, overlaid with <data>/backend.json when it exists.
struct BackendConfig {
    QString projectId = QStringLiteral("fenx-local");
    qint64 sessionSeconds = 365LL * 24 * 3600; // 0: sessions expire at once
    int signInAttemptsPerHour = 10;            // per e-mail, as the real server counts them
    int dailyFenxCoin = 2000; // the free balance a daily refill restores: a few dudo questions (~500 each)
    int inviteRewardFenxCoinVip = 100; // permanent coins the inviter earns per registration
    int inviteMaxTimes = 20;           // registrations a user's own invitation code allows
    int smsResendSeconds = 60;
    int gpt4TotalLimit = 100; // the least combined balance for GPT-4; -1 for none
    int gpt4DailyLimit = -1;
    int gpt4VipLimit = -1;
    qint64 ossCredentialSeconds = 3600; // lifetime of issued storage credentials; 0 or less: expired at once
    QString newAccountPrefs = QStringLiteral(R"({"EnableGPT4":"true"})"); // a JSON object

    // *problem is set when the file exists but cannot be read.
    static BackendConfig load(const QString& dataDir, QString* problem);
};

} // namespace localservice
