/*
 * Escapes text for a JSON string and counts its grapheme clusters as it grows. Each append joins
 * the escaped piece to the stored last cluster, recounts that stretch alone and keeps its last
 * cluster for the next call. The closing quote stays out of the stored state; count() adds it.
 */
#include "util/JsonTextCount.h"

#include "util/Graphemes.h"

#include <QTextBoundaryFinder>

namespace fenx {

QString jsonEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\b':
            out += QLatin1String("\\b");
            break;
        case u'\f':
            out += QLatin1String("\\f");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (u < 0x20)
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

// The opening quote is the first cluster, so with nothing appended count() gives 2.
JsonTextCount::JsonTextCount()
    : m_tail(QStringLiteral("\""))
    , m_count(1)
{}

void JsonTextCount::append(const QString& piece)
{
    if (piece.isEmpty())
        return;
    // Only the last cluster can merge with what follows; earlier boundaries stay where they are.
    const QString joined = m_tail + jsonEscaped(piece);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, joined);
    qsizetype clusters = 0;
    qsizetype lastStart = 0;
    qsizetype position = 0;
    while ((position = finder.toNextBoundary()) > 0) {
        // The boundary at the very end starts no cluster.
        if (position < joined.size())
            lastStart = position;
        ++clusters;
    }
    // The old tail was counted before, hence the minus one: appending ab to a new counter scans
    // "ab with 3 clusters, so m_count goes from 1 to 3 and the tail becomes b.
    m_count += clusters - 1;
    m_tail = joined.mid(lastStart);
}

} // namespace fenx
