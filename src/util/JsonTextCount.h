#pragma once

#include <QString>

namespace fenx {

// Counts the user-perceived characters of a text's JSON string form (quotes and escapes included) as
// the text grows piece by piece, without re-encoding or re-counting what came before: a long streamed
// answer costs the same per piece at its end as at its start.
class JsonTextCount {
public:
    JsonTextCount();

    void append(const QString& piece);
    // The count of the JSON string of everything appended so far.
    qsizetype count() const { return m_count + 1; }

private:
    QString m_tail;    // the last grapheme cluster of the escaped text so far (it may still grow)
    qsizetype m_count; // clusters of the escaped text so far, the opening quote included
};

// The JSON string escape of one text, as compact JSON writers write it: quote, backslash and control
// characters escaped, everything else as it is.
QString jsonEscaped(const QString& text);

} // namespace fenx
