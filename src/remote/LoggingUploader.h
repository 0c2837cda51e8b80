#pragma once

#include "platform/AppContext.h"

#include <QString>

namespace fenx {

class AnalyticsSink;

// Usage events, error reports and page views for the analytics service of the run's platform. Only
// phones report: on desktop platforms none of these reaches the analytics sink, and nothing here ever
// reports a failure.
class LoggingUploader {
public:
    explicit LoggingUploader(const AppContext& context)
        : m_context(context)
    {}

    void onEvent(const QString& name, const QString& page) const;
    void onEventOne(const QString& name, const QString& page, int status) const;
    // Sends the event with its page name, status, extra text and the signed-in user's id.
    void onEventTwo(const QString& name, const QString& page, int status, const QString& extra) const;
    // Reports tag + ":" + error as an error.
    void onError(const QString& tag, const QString& error) const;

    // At each successful sign-in: initialises the service with this phone platform's application key
    // and the channel, then signs userId in.
    void signIn(const QString& userId) const;
    void signOut() const;

    // The sink when this platform reports analytics, else null.
    AnalyticsSink* reportingSink() const;

private:
    const AppContext& m_context;
};

// Shortcuts for the events of the saved conversations.
class UmActions {
public:
    static void save(const LoggingUploader& log);   // a session is saved
    static void share(const LoggingUploader& log);  // a saved session is exported
    static void edit(const LoggingUploader& log);   // a saved session gets a new title
    static void remove(const LoggingUploader& log); // a saved session is deleted
    static void use(const LoggingUploader& log);    // a saved session is reopened
};

// The page views of one page, reported under its name.
class UmengMixin {
public:
    UmengMixin(const LoggingUploader& log, QString pageName)
        : m_log(log)
        , m_pageName(std::move(pageName))
    {}
    void startPage() const;
    void endPage() const;

private:
    const LoggingUploader& m_log;
    QString m_pageName;
};

} // namespace fenx
