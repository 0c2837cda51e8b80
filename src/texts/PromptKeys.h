#pragma once

#include <QString>

// Copywriting keys of the system prompts sent with chat requests, with the texts used when the text
// table has none.
namespace fenx::prompts {

inline const QString kGPT35SystemPromptKey = QStringLiteral("kGPT35SystemPromptKey");
inline const QString kGPT35SystemPromptDefault =
    QStringLiteral("你的名字叫zu, 是AI助理, 由芬铎团队研发, 基于 GPT3.5");

inline const QString kGPT4SystemPromptKey = QStringLiteral("kGPT4SystemPromptKey");
inline const QString kGPT4SystemPromptDefault =
    QStringLiteral("你的名字叫zu, 是AI助理, 由芬铎团队研发, 基于 GPT4");

inline const QString kAppContentPromptKey = QStringLiteral("kAppContentPromptKey");
inline const QString kAppContentPromptDefault = QStringLiteral(
    "接下来我会说一些需求，你需要用 html js css 来实现，请将所有的代码，都放在一个 html 文件里。"
    "尽量在代码中加入更多的注释，尽量不要输出和 代码、注释 无关的东西，输出的页面需要放在屏幕中间。");

} // namespace fenx::prompts
