#pragma once

#include "platform/HostServices.h"

#include <QPointer>
#include <utility>
#include <vector>

namespace fenx::test {

// The desktop's colour preference as a test sets it; set() tells the watchers that still live.
struct FakeColorScheme final : ColorSchemeSource {
    bool prefersDark() const override { return dark; }
    void watch(QObject* context, std::function<void()> changed) override
    {
        watchers.emplace_back(context, std::move(changed));
    }
    void set(bool prefersDarkNow)
    {
        dark = prefersDarkNow;
        for (const auto& [context, changed] : watchers)
            if (context)
                changed();
    }

    bool dark = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
};

} // namespace fenx::test
