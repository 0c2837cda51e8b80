/*
 * Holds the wording of the AutoCode mode: English prompts for the model and Chinese messages for
 * the user. A text and its lookup key share a name except for the ending Key, and a few texts have
 * no key here. The run xxxxx marks a gap for a value, so edits to the wording must keep it.
 */
#pragma once

#include <QString>

// Copywriting keys of the AutoCode mode and the texts used when the service has none for a key.
namespace fenx::autocodetexts {

inline const QString kGeneratePromptKey = QStringLiteral("kPGenerateValueGPT351CKey");
// The layout demanded here is the one cutChatIntoFiles looks for: a file name alone on a line,
// then a fence carrying the language, then the code and a closing fence. Changing it means
// changing the expressions there too. The request for index.html agrees with the name
// nameFromLinks gives to a first page that has no usable one.
inline const QString kGeneratePrompt = QStringLiteral(
    "You will write a very long answer. \nMake sure that every detail of the architecture is, in the end, "
    "implemented as code.\nThen you will output the content of each file including ALL code.\n\nEach file "
    "must strictly follow a markdown code block format, where the following tokens must be replaced such "
    "that\nFILENAME is the lowercase file name including the file extension.\nLANG is the markup code block "
    "language for the code's language, and CODE is the code:\n\nFILENAME\n```LANG\nCODE\n```\nPlease note "
    "that the code should be fully functional. No placeholders.You will always write out all the code.\n"
    "Before you finish, double check that all parts of the architecture is present in the files.\n\nYou will "
    "always write html/javascript/css.  \nYou always create an appropriate index.html file.\nYou always let "
    "all file in same dir.\n\nYou always try to use js libraries for coding. Here are some recommended js "
    "libraries:\n- Bootstrap\n- jQuery\n- Three.js\n- Moment.js\n- D3.js\n- Underscore.js\n- Chart.js\n- "
    "Anime.js\n- P5.js\n- pixijs\n- Phaser.js\n- Reveal.js\n- lodash.js\n");

// Ends with a line break, so text appended to it starts on its own line.
inline const QString kRequirementPrefix = QStringLiteral("My requirement is:\n");

inline const QString kFeedbackPromptKey = QStringLiteral("kUserFeedbackPromptCKey");
// Asks for the complete code again because files are cut from one answer alone; a reply with only
// the changed parts would not give a whole site.
inline const QString kFeedbackPrompt = QStringLiteral(
    "Based on the code you provided above, I have these feedbacks and requests:\nxxxxx\nPlease "
    "solve these issues and fix the code bugs. Please directly write out the complete code. Do "
    "not to give the process code.");

inline const QString kResultHintKey = QStringLiteral("kSystemResultHintKey");
// Says that a first draft of the spell is ready, that further messages will adjust it, and that
// the button named in the gap comes next if all is well.
inline const QString kResultHint = QStringLiteral("法术雏形已生成！\n\n如果有问题，可以继续发送消息，对法术进"
                                                  "行调整！\n\n如果没问题，可以点击 “xxxxx” 按钮！");
inline const QString kResultHint2Key = QStringLiteral("kSystemResultHint2CKey");
inline const QString kResultHint2 = QStringLiteral("提示：要开始新的法术，请点击 “xxxxx” 按钮！");
inline const QString kNewSpell = QStringLiteral("新建法术");
inline const QString kResultErrorHintKey = QStringLiteral("kSystemResultErrorHintCKey");
inline const QString kResultErrorHint = QStringLiteral("法术生成失败，请检查咒语！");
// An answer whose page is beyond the parser's bounds (HtmlBounds.h).
inline const QString kResultPageRefused = QStringLiteral("法术生成失败，网页过大或嵌套过深，请精简后重试！");
inline const QString kSpellEnded = QStringLiteral("施法已完成，输入新需求，创造新法术！");

inline const QString kUploadFailed1Key = QStringLiteral("kUploadFailed1CKey");
inline const QString kUploadFailed1 = QStringLiteral("暂无权限，请重启 App!");
inline const QString kUploadFailed2Key = QStringLiteral("kUploadFailed2CKey");
// Says that today's upload limit is reached and to come back tomorrow, which fits a counter kept
// per local day.
inline const QString kUploadFailed2 = QStringLiteral("今日上传已达到上限，请明天再来!");
inline const QString kUploadFailed3Key = QStringLiteral("kUploadFailed3CKey");
inline const QString kUploadFailed3 = QStringLiteral("上传失败，请重试，或者重启 APP！");

inline const QString kShareCopyKey = QStringLiteral("kShareCopyCKey");
// The two gaps differ: the first takes the name of the application made, the second its address.
// Replacing every xxxxx in one call would put the same value in both.
inline const QString kShareCopy = QStringLiteral("我用 芬铎APP 做了一个 xxxxx 应用，快来看看吧：xxxxx");
inline const QString kShareLinkOkKey = QStringLiteral("kShareLinkOkCKey");
inline const QString kShareLinkOk = QStringLiteral("分享链接已复制!");
inline const QString kSaveOkKey = QStringLiteral("kAutoCodeSaveCKey");
inline const QString kSaveOk = QStringLiteral("法术已保存，可以到 我的页面 查看!");
inline const QString kOperationFailed = QStringLiteral("操作失败!");

} // namespace fenx::autocodetexts
