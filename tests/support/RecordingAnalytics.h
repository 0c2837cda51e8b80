/*
 * Collects page starts and events in call order, in two separate lists, and drops the other
 * analytics calls and the remaining event arguments.
 */
#pragma once

#include "platform/HostServices.h"

#include <QStringList>

namespace fenx::test {

// Keeps every analytics event as "name@page".
struct RecordingAnalytics final : AnalyticsSink {
    QStringList events;
    QStringList pages;
    void init(const QString&, const QString&) override {}
    void signIn(const QString&) override {}
    void signOut() override {}
    void pageStart(const QString& page) override { pages << page; }
    void pageEnd(const QString&) override {}
    void event(const QString& name, const QString& page, int, const QString&, const QString&) override
    {
        // Event "open" on page "home" is kept as "open@home".
        events << name + QLatin1Char('@') + page;
    }
    void error(const QString&) override {}
};

} // namespace fenx::test
