#include "AutoCodeResponder.h"

#include "AutoCodeApps.h"
#include "AutoCodeFiles.h"
#include "AutoCodeRevision.h"

namespace localservice::autocode {

namespace {

// A sentence only the generation prompt holds.
const QString kPromptSentence = QStringLiteral("You always create an appropriate index.html file");
const QString kRequirementLine = QStringLiteral("My requirement is:");
const QString kFeedbackHead =
    QStringLiteral("Based on the code you provided above, I have these feedbacks and requests:");
const QString kFeedbackTail =
    QStringLiteral("Please solve these issues and fix the code bugs. Please directly "
                   "write out the complete code. Do not to give the process code.");

const QString kLabel = QStringLiteral("【本地应答】");

// The text after a first line `head`, or nothing when the text does not begin with it.
std::optional<QString> after(const QString& text, const QString& head)
{
    if (!text.startsWith(head))
        return std::nullopt;
    QString rest = text.mid(head.size());
    if (rest.startsWith(u'\n'))
        rest.remove(0, 1);
    return rest;
}

// What the user wrote in a question in the feedback form.
std::optional<QString> feedbackIn(const QString& question)
{
    std::optional<QString> feedback = after(question, kFeedbackHead);
    if (!feedback)
        return std::nullopt;
    if (feedback->endsWith(kFeedbackTail))
        feedback->chop(kFeedbackTail.size());
    return feedback->trimmed();
}

} // namespace

bool isAutoCodeRequest(const QString& systemMessage)
{
    return systemMessage.contains(kPromptSentence);
}

QString answer(const QString& question, const QStringList& answers)
{
    const std::optional<QString> feedback = feedbackIn(question);
    if (!feedback)
        return requirementAnswer(after(question, kRequirementLine).value_or(question).trimmed());
    // Answers that could not be cut into files (a failed round, an edited answer) are passed over.
    for (auto previous = answers.crbegin(); previous != answers.crend(); ++previous) {
        if (std::optional<QString> changed = feedbackAnswer(*feedback, *previous))
            return *changed;
    }
    return requirementAnswer(*feedback);
}

QString requirementAnswer(const QString& requirement)
{
    const WebApp app = appFor(requirement);
    return kLabel +
           QStringLiteral("好的，下面是%1的完整代码，共三个文件：页面、样式表和脚本。\n\n")
               .arg(app.description) +
           filesText(app.files) +
           QStringLiteral("\n\n把这三个文件放在同一个文件夹里，用浏览器打开 index.html 即可使用，不需要联网。"
                          "如果想做调整，直接告诉我就好。");
}

std::optional<QString> feedbackAnswer(const QString& feedback, const QString& previous)
{
    const std::optional<Revision> revision = revise(filesIn(previous), feedback);
    if (!revision)
        return std::nullopt;
    return kLabel +
           QStringLiteral("好的，已按你的反馈修改，下面是 v%1 版的完整代码：\n\n").arg(revision->version) +
           filesText(revision->files) +
           QStringLiteral("\n\n本版的修改：%1。").arg(revision->changes.join(QStringLiteral("；")));
}

} // namespace localservice::autocode
