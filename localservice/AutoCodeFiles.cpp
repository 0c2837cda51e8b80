/*
 * Converts between answer text and CodeFile lists. filesText writes the shape filesIn reads, so an
 * application written in one answer can be cut out of it again for the next round. Where a block
 * lacks a usable name or a tag, filesIn derives one from the other.
 */
#include "AutoCodeFiles.h"

#include <QRegularExpression>

namespace localservice::autocode {

namespace {

const QString kFence = QStringLiteral("```");

QString languageOfName(const QString& name)
{
    if (name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return QStringLiteral("html");
    if (name.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
        return QStringLiteral("css");
    if (name.endsWith(QLatin1String(".js"), Qt::CaseInsensitive))
        return QStringLiteral("javascript");
    return {};
}

QString nameOfLanguage(const QString& language)
{
    if (language == QLatin1String("html"))
        return QStringLiteral("index.html");
    if (language == QLatin1String("css"))
        return QStringLiteral("style.css");
    if (language == QLatin1String("javascript") || language == QLatin1String("js"))
        return QStringLiteral("script.js");
    return QStringLiteral("file.txt");
}

// Models dress names up ("**index.html**", "`style.css`:", "[script.js]"); a name without an
// extension is no name.
QString cleanName(QString name)
{
    static const QRegularExpression markup(QStringLiteral("[*`\"'<>|?\\[\\]]"));
    name.remove(markup);
    // The markup goes first because it may hide a colon from this test, as in "**index.html:**".
    while (name.endsWith(u':') || name.endsWith(u'：'))
        name.chop(1);
    // One dot only, so app.min.js is refused and filesIn names the block after its language.
    static const QRegularExpression fileName(QStringLiteral("^[\\w\\-/]+\\.\\w+$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    return fileName.match(name).hasMatch() ? name : QString();
}

} // namespace

QList<CodeFile> filesIn(const QString& answer)
{
    // Group 1 is the unbroken run at the end of the line before the fence, so "File: index.html"
    // gives index.html. A block without a closing fence yields no file.
    static const QRegularExpression block(QStringLiteral("(\\S*)[ \\t]*\\n\\s*```([^\\n`]*)\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QList<CodeFile> files;
    for (auto it = block.globalMatch(answer); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        CodeFile file;
        file.name = cleanName(match.captured(1));
        file.language = match.captured(2).trimmed().section(u' ', 0, 0).toLower();
        file.code = match.captured(3);
        // The tag is settled before the name, since nameOfLanguage needs it; with neither, the
        // block becomes file.txt with an empty tag.
        if (file.language.isEmpty())
            file.language = languageOfName(file.name);
        if (file.name.isEmpty())
            file.name = nameOfLanguage(file.language);
        files.append(file);
    }
    return files;
}

QString filesText(const QList<CodeFile>& files)
{
    QStringList blocks;
    for (const CodeFile& file : files) {
        QString text = file.name + u'\n' + kFence + file.language + u'\n' + file.code;
        // The closing fence needs a line of its own. filesIn keeps this newline in code, so
        // repeated rounds add no more.
        if (!text.endsWith(u'\n'))
            text += u'\n';
        blocks.append(text + kFence);
    }
    return blocks.join(QStringLiteral("\n\n"));
}

} // namespace localservice::autocode
