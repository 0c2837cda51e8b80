#include "AutoCodeRevision.h"

#include "AutoCodeApps.h"

#include <QRegularExpression>

namespace localservice::autocode {

namespace {

struct Declaration {
    const char* property;
    const char* value;
};

// A theme change the feedback can ask for: the words that ask for it and what it sets.
struct ThemeChange {
    const char* words; // a case-insensitive expression
    const char* change;
    QList<Declaration> declarations;
};

const QList<ThemeChange>& accentChanges()
{
    static const QList<ThemeChange> changes{
        {"红|\\bred\\b", "主题色改为红色", {{"--accent", "#dc2626"}}},
        {"蓝|\\bblue\\b", "主题色改为蓝色", {{"--accent", "#2563eb"}}},
        {"绿|\\bgreen\\b", "主题色改为绿色", {{"--accent", "#16a34a"}}},
        {"紫|\\bpurple\\b", "主题色改为紫色", {{"--accent", "#9333ea"}}},
        {"橙|\\borange\\b", "主题色改为橙色", {{"--accent", "#ea580c"}}},
    };
    return changes;
}

const QList<ThemeChange>& backgroundChanges()
{
    static const QList<ThemeChange> changes{
        {"深色|暗色|\\bdark\\b",
         "界面改为深色",
         {{"--background", "#111827"},
          {"--surface", "#1f2937"},
          {"--text", "#f9fafb"},
          {"--muted", "#9ca3af"}}},
        {"浅色|亮色|\\blight\\b",
         "界面改为浅色",
         {{"--background", "#f3f4f6"},
          {"--surface", "#ffffff"},
          {"--text", "#1f2937"},
          {"--muted", "#6b7280"}}},
    };
    return changes;
}

// The change whose words come first in the feedback, if any does.
const ThemeChange* earliest(const QList<ThemeChange>& changes, const QString& feedback)
{
    const ThemeChange* chosen = nullptr;
    qsizetype chosenAt = feedback.size();
    for (const ThemeChange& change : changes) {
        const QRegularExpression words(QString::fromUtf8(change.words),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch match = words.match(feedback);
        if (match.hasMatch() && match.capturedStart() < chosenAt) {
            chosen = &change;
            chosenAt = match.capturedStart();
        }
    }
    return chosen;
}

// Sets each custom property where the style sheet declares it; the ones it does not declare go into a
// new :root rule at its end.
QString withDeclarations(QString css, const QList<Declaration>& declarations)
{
    QStringList missing;
    for (const Declaration& declaration : declarations) {
        const QString property = QString::fromUtf8(declaration.property);
        const QRegularExpression declared(QRegularExpression::escape(property) +
                                          QStringLiteral("(\\s*:\\s*)[^;}]*"));
        if (css.contains(declared))
            css.replace(declared, property + QStringLiteral("\\1") + QString::fromUtf8(declaration.value));
        else
            missing.append(QStringLiteral("  %1: %2;").arg(property, QString::fromUtf8(declaration.value)));
    }
    if (!missing.isEmpty()) {
        if (!css.isEmpty() && !css.endsWith(u'\n'))
            css += u'\n';
        css += QStringLiteral("\n:root {\n%1\n}\n").arg(missing.join(u'\n'));
    }
    return css;
}

// Where markup goes before position `at`: the start of its line when only blanks stand before it there.
qsizetype lineStartBefore(const QString& text, qsizetype at)
{
    const qsizetype lineStart = text.lastIndexOf(u'\n', at - 1) + 1;
    for (qsizetype i = lineStart; i < at; ++i) {
        if (!text.at(i).isSpace())
            return at;
    }
    return lineStart;
}

// Before the closing body tag, or at the end of a page without one.
qsizetype bodyEnd(const QString& html)
{
    const qsizetype at = html.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    return at < 0 ? html.size() : lineStartBefore(html, at);
}

// Shows the new version on the page; answers the version shown before.
int raiseVersion(QString& html)
{
    const QRegularExpression shown(
        QStringLiteral("id\\s*=\\s*\"%1\"[^>]*>\\s*v(\\d{1,6})\\b").arg(QLatin1String(kVersionId)));
    const QRegularExpressionMatch match = shown.match(html);
    if (!match.hasMatch()) {
        const int previous = 1;
        html.insert(bodyEnd(html), QStringLiteral("  ") + versionFooter(previous + 1) + u'\n');
        return previous;
    }
    const int previous = match.captured(1).toInt();
    html.replace(match.capturedStart(1), match.capturedLength(1), QString::number(previous + 1));
    return previous;
}

// Adds the feedback to the page's list of changes, making the list before the footer when there is none.
void addChangeNote(QString& html, int version, const QString& feedback)
{
    const QString text =
        feedback.trimmed().isEmpty() ? QStringLiteral("（没有具体说明）") : feedback.trimmed();
    const QString item = QStringLiteral("<li>v%1：%2</li>").arg(version).arg(pageText(text));
    static const QRegularExpression list(QStringLiteral("<ul[^>]*\\bid\\s*=\\s*\"change-notes\"[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = list.match(html);
    if (match.hasMatch()) {
        const qsizetype close =
            html.indexOf(QLatin1String("</ul>"), match.capturedEnd(), Qt::CaseInsensitive);
        if (close >= 0) {
            const qsizetype at = lineStartBefore(html, close);
            html.insert(at, at == close ? item : QStringLiteral("    ") + item + u'\n');
            return;
        }
    }
    const qsizetype footer = html.indexOf(QLatin1String("<footer class=\"app-footer\""));
    const qsizetype at = footer < 0 ? bodyEnd(html) : lineStartBefore(html, footer);
    html.insert(
        at, QStringLiteral("  <ul id=\"change-notes\" class=\"change-notes\">\n    %1\n  </ul>\n").arg(item));
}

// The position of the file named `preferred`, else of the first file in `language`; -1 for none.
qsizetype fileOf(const QList<CodeFile>& files, const QString& preferred, const QString& language)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].name == preferred)
            return i;
        if (found < 0 && files[i].language == language)
            found = i;
    }
    return found;
}

} // namespace

std::optional<Revision> revise(QList<CodeFile> files, const QString& feedback)
{
    const qsizetype page = fileOf(files, QStringLiteral("index.html"), QStringLiteral("html"));
    if (page < 0)
        return std::nullopt;
    Revision revision;
    revision.files = std::move(files);
    QString& html = revision.files[page].code;
    revision.version = raiseVersion(html) + 1;

    QList<const ThemeChange*> themes{earliest(accentChanges(), feedback),
                                     earliest(backgroundChanges(), feedback)};
    themes.removeAll(nullptr);
    const qsizetype style = fileOf(revision.files, QStringLiteral("style.css"), QStringLiteral("css"));
    for (const ThemeChange* theme : themes) {
        if (style >= 0) {
            QString& css = revision.files[style].code;
            css = withDeclarations(css, theme->declarations);
            revision.changes.append(QString::fromUtf8(theme->change));
        }
    }
    if (!themes.isEmpty() && style < 0)
        revision.changes.append(QStringLiteral("没有找到样式表，颜色没有改动"));

    addChangeNote(html, revision.version, feedback);
    revision.changes.append(QStringLiteral("页面上的修改记录列出了这次的反馈"));
    return revision;
}

} // namespace localservice::autocode
