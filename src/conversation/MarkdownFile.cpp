#include "conversation/MarkdownExport.h"

#include "platform/SavedTextFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace fenx::MarkdownExport {

namespace {

const QString kSuffix = QStringLiteral(".md");

// Well below the 255 bytes most file systems allow for a name, leaving room for the suffix and for the
// " (1)" pickers add.
constexpr qsizetype kMaxNameBytes = 120;

// The longest start of name, cut between user-perceived characters, that fits in maxBytes of UTF-8.
QString cutToBytes(const QString& name, qsizetype maxBytes)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype fits = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        if (name.left(at).toUtf8().size() > maxBytes)
            break;
        fits = at;
    }
    return name.left(fits);
}

// Windows refuses these names whatever their extension.
bool isReservedOnWindows(const QString& name)
{
    static const QRegularExpression reserved(QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return reserved.match(name).hasMatch();
}

QString trimDotsAndBlanks(QString name)
{
    const auto trimmed = [](QChar c) { return c == u'.' || c == u' '; };
    while (!name.isEmpty() && trimmed(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && trimmed(name.back()))
        name.chop(1);
    return name;
}

} // namespace

QString suggestedFileName(const QString& title)
{
    QString name = displayTitle(title);
    // Characters a Windows, macOS or Linux file name cannot hold, or that name a folder.
    for (QChar& c : name) {
        if (QStringView(u"<>:\"/\\|?*").contains(c))
            c = u'_';
    }
    // Leading dots would hide the file; Windows drops trailing dots and blanks.
    name = trimDotsAndBlanks(cutToBytes(trimDotsAndBlanks(name), kMaxNameBytes));
    if (name.isEmpty())
        name = displayTitle({});
    if (isReservedOnWindows(name))
        name += u'_';
    return name + kSuffix;
}

std::optional<QString> writeMarkdownFile(const QString& path, const QString& markdown)
{
    // A folder's path names no file to write.
    if (QFileInfo(path).fileName().isEmpty())
        return std::nullopt;
    const QString target = path.endsWith(kSuffix, Qt::CaseInsensitive) ? path : path + kSuffix;
    if (!saveTextFile(target, markdown))
        return std::nullopt;
    return target;
}

} // namespace fenx::MarkdownExport
