#pragma once

#include <QString>

namespace fenx {

// Usage events, error reports and page views for the analytics service. Only phones report: on desktop
// platforms none of these reaches the analytics sink, and nothing here ever reports a failure.
class LoggingUploader {
public:
    static void onEvent(const QString& name, const QString& page);
    static void onEventOne(const QString& name, const QString& page, int status);
    // Sends the event with its page name, status, extra text and the signed-in user's id.
    static void onEventTwo(const QString& name, const QString& page, int status, const QString& extra);
    // Reports tag + ":" + error as an error.
    static void onError(const QString& tag, const QString& error);

    // At each successful sign-in: initialises the service with this phone platform's application key
    // and the channel, then signs userId in.
    static void signIn(const QString& userId);
    static void signOut();
};

// Shortcuts for the events of the saved conversations.
class UmActions {
public:
    static void save();   // a session is saved
    static void share();  // a saved session is exported
    static void edit();   // a saved session gets a new title
    static void remove(); // a saved session is deleted
    static void use();    // a saved session is reopened
};

// The page views of one page, reported under its name.
class UmengMixin {
public:
    explicit UmengMixin(QString pageName)
        : m_pageName(std::move(pageName))
    {}
    const QString& pageName() const { return m_pageName; }
    void startPage() const;
    void endPage() const;

private:
    QString m_pageName;
};

} // namespace fenx
