#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace fenx {

// A JSON text that arrives in pieces (the data lines of one event), and whether what has arrived is
// one whole JSON value, as a full parser would judge it. Each byte is examined once, when first asked
// about (a text that is never asked about, as most events are, is not examined at all): the scan keeps
// the nesting depth and whether it is inside a string across pieces, and the full parser runs only
// when the top-level value has closed, at most once per value. So a text that grows
// line by line costs time linear in its length, however often it is asked. A top-level number or
// literal is judged again each time it has grown, so it counts as whole only up to kMaxBareValueBytes
// (no event is such a number).
class PendingJsonText {
public:
    static constexpr qsizetype kMaxBareValueBytes = 256;

    void append(QByteArrayView bytes);
    // Forgets the text; keeps the buffer's capacity for the next one.
    void clear();

    const QByteArray& text() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    // Whether the text is exactly one JSON value with only white space around it.
    bool isWhole();

    // Bytes examined so far, by the scan and by the full parser together (what tests measure the
    // work by).
    qint64 bytesExamined() const { return m_examined; }

private:
    enum class Phase {
        BeforeValue, // only white space (and a byte order mark at the very start) so far
        InContainer, // inside the top-level object or array
        InString,    // inside a top-level string
        InBare,      // inside a top-level number or literal (or something that is neither)
        AfterValue,  // the top-level value has ended; only white space since
        Broken,      // no continuation can make this one JSON value
    };

    // Examines the bytes appended since the last scan.
    void scan();
    bool acceptedUpTo(qsizetype end);

    QByteArray m_text;
    Phase m_phase = Phase::BeforeValue;
    qint64 m_depth = 0;
    bool m_inString = false;
    bool m_escape = false;
    qsizetype m_valueStart = 0;
    qsizetype m_valueEnd = 0;
    qsizetype m_scanned = 0; // the bytes examined by the scan so far
    // The full parser's verdict on the text up to m_checkedEnd.
    qsizetype m_checkedEnd = -1;
    bool m_checkedWhole = false;
    qint64 m_examined = 0;
};

} // namespace fenx
