#pragma once

// What the fuzz targets share: a broken property ends the run naming itself (libFuzzer keeps the
// input), and the logic's log lines stay out of libFuzzer's output, where megabytes of them would slow
// every run.

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace fenx::fuzz {

[[noreturn]] inline void fail(const char* what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* property)
{
    if (!holds)
        fail(property);
}

inline void silenceLog()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

} // namespace fenx::fuzz
