/*
 * Turns source code into coloured runs with GNU Source-highlight. The language name is resolved to
 * a highlight state, the library feeds its tokens to formatters registered per element name, and
 * these write into one shared collector that joins neighbours of the same theme class. The classes
 * are looked up in the theme only at the end. An unresolved language or an exception on the way
 * gives the whole code as one unformatted run.
 */
#include "ui/markdown/SourceHighlight.h"

#include <srchilite/formatter.h>
#include <srchilite/formattermanager.h>
#include <srchilite/instances.h>
#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/sourcehighlighter.h>

#include <QStringList>
#include <vector>

namespace fenx::ui {
namespace {

// Runs of one theme class, kept as the library's UTF-8 bytes until the end so a character is never cut.
struct Collector {
    std::vector<std::pair<QString, std::string>> runs;

    void append(const QString& themeClass, const std::string& bytes)
    {
        if (bytes.empty())
            return;
        if (!runs.empty() && runs.back().first == themeClass)
            runs.back().second += bytes;
        else
            runs.emplace_back(themeClass, bytes);
    }
};

// Receives every token of one element name and files it under its theme class.
class ClassFormatter : public srchilite::Formatter {
public:
    ClassFormatter(Collector& collector, QString themeClass)
        : collector_(collector)
        , themeClass_(std::move(themeClass))
    {}
    void format(const std::string& s, const srchilite::FormatterParams*) override
    {
        collector_.append(themeClass_, s);
    }

private:
    Collector& collector_;
    QString themeClass_;
};

srchilite::HighlightStatePtr stateFor(const QString& language)
{
    if (language.trimmed().isEmpty())
        return {};
    try {
        srchilite::LangMap* map = srchilite::Instances::getLangMap();
        map->open();
        // The map is asked in trimmed lower case, so " Python" finds the same entry as "python".
        const std::string file = map->getFileName(language.trimmed().toLower().toStdString());
        if (file.empty())
            return {};
        return srchilite::Instances::getLangDefManager()->getHighlightState(file);
    } catch (...) {
        // A missing or broken language file: the code is shown plain.
        return {};
    }
}

StyledText plain(const QString& code)
{
    return code.isEmpty() ? StyledText{} : StyledText{{code, {}}};
}

} // namespace

StyledText highlightSource(const QString& code, const QString& language, const CodeTheme& theme)
{
    const srchilite::HighlightStatePtr state = stateFor(language);
    if (!state)
        return plain(code);

    Collector collector;
    // The default formatter, for elements without a theme class of their own: its empty class ends
    // up as the default character format. The collector is declared first because the formatters
    // keep a reference to it.
    srchilite::FormatterManager formatters(srchilite::FormatterPtr(new ClassFormatter(collector, QString())));
    const auto& classes = CodeTheme::elementClasses();
    for (auto it = classes.begin(); it != classes.end(); ++it)
        formatters.addFormatter(it.key().toStdString(),
                                srchilite::FormatterPtr(new ClassFormatter(collector, it.value())));

    srchilite::SourceHighlighter highlighter(state);
    // The highlighter is given a bare pointer, so the manager has to outlive it.
    highlighter.setFormatterManager(&formatters);
    highlighter.setOptimize(true);
    try {
        const QStringList lines = code.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // split drops the line breaks, so each is put back between two lines under the empty
            // class; two lines without a coloured element become one run.
            if (i > 0)
                collector.append(QString(), "\n");
            // One highlighter serves all lines in order, since its state carries a comment or
            // string opened on one line over to the next.
            highlighter.highlightParagraph(lines[i].toStdString());
        }
    } catch (...) {
        return plain(code);
    }

    StyledText runs;
    runs.reserve(qsizetype(collector.runs.size()));
    for (const auto& [themeClass, bytes] : collector.runs)
        runs.append({QString::fromStdString(bytes),
                     themeClass.isEmpty() ? QTextCharFormat() : theme.styleOf(themeClass)});
    return runs;
}

} // namespace fenx::ui
