#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace localservice {

// How an OpenAI-compatible answer should misbehave. A mode text is a comma-separated list such as
// "split=7,crlf,stall-ms=300"; it comes from a key's entry in keys.json, a "/mode/<modes>" path prefix,
// the query item fenx-mode and the header fenx-mode, each overriding the ones before it. A whole
// (not streamed) answer has no events: a stall holds it back by stall-ms, and a drop cuts the
// connection before it.
struct RequestModes {
    int headDelayMs = 0;               // head-delay-ms=N: hold the response head back
    int stallMs = 0;                   // stall-ms=N: pause once, after stallAfter content events
    int stallAfter = 0;                // stall-after=K
    std::optional<int> dropAfter;      // drop-after=K: close the connection after K content events
    std::optional<int> status;         // status=N: answer that status with a fitting body
    QString error;                     // error=<code>: answer that OpenAI error before the stream
    int splitBytes = 0;                // split=N: write the stream in pieces of N bytes
    std::optional<quint32> splitSeed;  // split=random:SEED: pieces of random sizes
    int coalesce = 1;                  // coalesce=N: N events per write; 0 (coalesce=all): one write
    bool crlf = false;                 // CRLF line ends
    bool noSpace = false;              // "data:" without the space
    bool comments = false;             // ": OPENROUTER PROCESSING" comment lines
    std::optional<int> errorMidstream; // error-midstream[=K]: an error event after K content events
    int eventDelayMs = 0;              // event-delay-ms=N: pause between writes
    bool usage = false;                // a usage chunk with no choices before [DONE]
    std::optional<int> events;         // events=N: the local answer comes in N content events

    // The modes of the texts, each overriding the ones before; none, with the reason in *problem,
    // when a text names an unknown mode or a bad value.
    static std::optional<RequestModes> parse(const QStringList& texts, QString* problem);
};

} // namespace localservice
