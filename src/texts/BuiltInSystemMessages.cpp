/*
 * Builds the table of texts the program ships with: hints, help questions, prompts, error texts,
 * copywriting and model names, each tied to platforms and app versions. The builder takes the
 * deployment settings, turns literals into entries through one small helper and returns them as a
 * list, and a second function gives the same list as JSON.
 * SystemMessageTable::initLocalSystemMessage stores that JSON in the preferences and reads it back
 * from there. An edit here therefore reaches an installation that already has a stored table only
 * when kBuiltInSystemMessageVersion is raised with it.
 */
#include "texts/BuiltInSystemMessages.h"

namespace fenx {

namespace {

// Serves as the default platform, so an entry that names none is offered on all of them. As an
// entry's type the same word would match every kind of lookup, which is why no entry below uses it
// there.
const char* const kAll = "all";
// Means no bound, for the lowest as for the highest version. The lookup trims a bound before
// comparing it, so the " 0" of the first entry below counts as no bound too.
const char* const kNone = "0";
// Lookups test whether the type contains the wanted kind, so an entry of this type is found both
// as a hint and as a help question. The order of the two names makes no difference: entries
// written "question|hint" behave the same. Each name must be spelled as in messagekinds, whose
// values the lookups search for.
const char* const kHintQuestion = "hint|question";
// Prompts carry this kind alone, so a random hint, which is drawn by asking for "hint", is never
// one of them.
const char* const kPrompt = "prompt";
// Error entries are found by their question, which has to contain the key the caller passes. The
// answer can be reworded freely; a changed question makes the lookup miss, and
// randomOneErrorMessage then returns the caller's default text.
const char* const kError = "error";
// The answer of such an entry is a model name that getModelName returns as it stands, not a
// sentence to show. The question is the key it is looked up by.
const char* const kModelName = "gpt_model_name";

// Puts type and platform ahead of the versions so that most entries can leave the trailing
// defaults out. To set only the highest version, the lowest must be written as well: the
// outdated-version entry passes kAll, kNone, "1.8.4", while a lone "1.8.8" after the platform is a
// lowest version.
SystemMessage entry(const QString& question, const QString& answer, const char* type,
                    const char* platform = kAll, const char* minVersion = kNone,
                    const char* maxVersion = kNone)
{
    // The values are matched to the fields of SystemMessage by position, in an order that differs
    // from the parameters: versions come before type and platform. All six are strings, so a
    // swapped pair would still compile.
    return {question,
            answer,
            QString::fromUtf8(minVersion),
            QString::fromUtf8(maxVersion),
            QString::fromUtf8(type),
            QString::fromUtf8(platform)};
}

// Adjacent literals are joined by the compiler before the call, so a text split over several
// source lines arrives as one string. No space or line break is added at a split; where one is
// wanted it has to stand inside the quotes.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The list is made anew at each call because one text depends on the settings. Several entries may
// share a question: lookups gather all valid matches and draw one at random. Where exactly one
// should answer, the platform lists must not overlap. The invalid_api_key error, for instance,
// exists once for "android|macos|windows" and once for "ios", so each of these platforms finds a
// single text.
QList<SystemMessage> builtInSystemMessages(const DeploymentSettings& settings)
{
    // The web site is written into the text here, so the stored JSON holds the address as it was
    // when the table was stored. It goes into the "message_head" entry, whose highest version of
    // 1.8.4 keeps it away from later versions such as 1.9.0.
    const QString outdatedNotice = utf8("zu提示：当前版本过低，请到直接升级，或者浏览器打开官网 ") +
                                   settings.officialWebsite() + utf8(" 升级到最新版本。");
    // Shared by the content_empty and invalid_api_key entries for Android, macOS and Windows,
    // which tell the reader to update or restart the app. One is copywriting and the other an
    // error, so they are reached through different lookups.
    const QString serviceUpgraded =
        utf8("由于系统升级，如果无法使用 GPT4，请将 APP 升级到最新版本，其他问题，请重启 APP。");
    // The iOS counterpart for the same two keys: it asks the reader to wait and does not mention
    // an update.
    const QString gpt4Unavailable = utf8("GPT4 暂时不可用，请等待服务器修复！");

    // The numbers between the entries count positions, one mark for every fifth entry, and have to
    // be moved when an entry is inserted before them. Position has no part in the random lookups,
    // but getValidSystemMessage returns its matches in this order. A key should not be contained
    // in the question of another entry of its kind, since keys match as substrings:
    // "kGPT4ModelKey" does not occur in "kGPT4ModelBigKey", so the two stay apart.
    return {
        // 1
        entry(
            utf8("铎值用光了怎么办？"),
            utf8("zu课堂：免费铎值每天都会自动补足，第二天就可以继续使用；也可以到 <我的> 页面充值永久铎值，"
                 "或者通过 <邀新人用户，赚永久铎值> 免费获得永久铎值。"),
            kHintQuestion, "macos|android|windows", " 0"),
        entry(utf8("Mac输入问题的时候如何换行？"),
              utf8("zu课堂：Mac在输入的时候可以通过 ctrl+enter 来换行。"), kHintQuestion, "macos"),
        entry(utf8("答案不完整怎么办？"),
              utf8("zu课堂：回答被截断时，开启上下文后发送“继续”，zu就会接着往下写；也可以到 "
                   "<我的->对话参数配置> "
                   "调大 MaxToken，让单次回复更长。"),
              kHintQuestion),
        entry(utf8("华为手机无法升级App怎么办？"),
              utf8("zu课堂：华为手机如果提示无法安装新版本，请到 <设置->系统和更新->纯净模式> "
                   "中关闭纯净模式后再升级，"
                   "或者用浏览器打开官网下载安装。"),
              "hint", "android"),
        // 5
        entry(utf8("版本太低！"), outdatedNotice, "message_head", kAll, kNone, "1.8.4"),
        entry(utf8("铎值和汉字的兑换比例？"),
              utf8("zu课堂：默认情况下，2铎值 = 1汉字，GPT4 开启后，16铎值 = 1 "
                   "汉字，如果开启了上下文，以往消息的字符也会加入到铎值的消耗中。"),
              kHintQuestion),
        entry(utf8("Windows输入问题的时候如何换行？"),
              utf8("zu课堂：Windows在输入的时候可以通过 ctrl+enter 来换行。"), kHintQuestion, "windows"),
        entry(
            utf8("文字冒险游戏"),
            utf8(
                "我想让你扮演一个文字冒险游戏的主持人。我是游戏里的主角，你需要用生动的文字描述我所处的场景、"
                "遇到的人物和发生的事情，每段描述结束后停下来，等待我的行动。我输入要做的事，你根据我的行动推"
                "进剧情"
                "并给出结果，不要替我做决定，也不要解释游戏规则。当我想跳出游戏和你说话时，会把内容写在括号里"
                "（像这样）。"
                "我的第一个行动是：我在一间陌生的木屋里醒来，环顾四周。"),
            kPrompt),
        entry(utf8("充当花哨的标题生成器"),
              utf8("我想让你充当一个花哨的标题生成器。我会给你几个用逗号分隔的关键词，你需要围绕这些关键词想"
                   "出五个"
                   "吸引眼球、富有创意的标题，每个标题单独一行，不需要任何解释。我的第一组关键词是：春天、咖"
                   "啡、慢生活。"),
              kPrompt),
        // 10
        entry(
            utf8("充当讲故事的人"),
            utf8("我想让你充当讲故事的人。你需要根据我给出的主题和听众，讲出引人入胜、富有想象力的故事，可以"
                 "是童话、"
                 "寓言或者冒险故事，语言要生动，情节要有起伏，结尾最好能带来一点启发。给孩子讲时要温暖易懂，"
                 "给大人讲时可以更有深度。我的第一个请求是：给五岁的孩子讲一个关于勇敢的小刺猬的睡前故事。"),
            kPrompt),
        entry(
            utf8("充当小说家"),
            utf8(
                "我想让你充当一名小说家。你需要构思新颖、引人入胜的故事，塑造鲜明的人物，设计出人意料的情节和"
                "耐人寻味的结局，体裁可以是科幻、悬疑、爱情或者历史。请先给出故事梗概和主要人物，再写出第一章"
                "。"
                "我的第一个请求是：写一部以未来城市为背景的科幻小说，主角是一位能读取旧物记忆的修理工。"),
            kPrompt),
        entry(utf8("永久铎值和免费铎值的区别？"),
              utf8("zu课堂：免费铎值每天自动补足，提问时优先扣除；永久铎值通过充值或邀请好友获得，不会过期，"
                   "免费铎值用完后才会扣除永久铎值。"),
              "question"),
        entry(utf8("什么是上下文？"),
              utf8("zu课堂：上下文就是之前的对话记录，开启 <上下文> "
                   "后，zu会参考前面的聊天内容来回答，可以连续追问；"
                   "联想的消息越多，消耗的铎值也越多。"),
              kHintQuestion),
        entry(
            utf8("保存的聊天会上传到云端吗？"),
            utf8(
                "zu课堂：不会，保存的对话只存放在你自己的设备上。如果要换设备或者重装 APP，请先用 <备份数据> "
                "导出备份文件。"),
            "question|hint"),
        // 15
        entry(utf8("如何查询铎值的消耗？"),
              utf8("zu课堂：双击一条回答打开 <消息详情>，底部的 <铎值消耗> 就是这条回答扣除的铎值；在 <我的> "
                   "页面可以查看剩余的免费铎值和永久铎值。"),
              kHintQuestion),
        entry(utf8("如何部分复制回答内容？"),
              utf8("zu课堂：双击回答打开 <消息详情>，在详情页里可以自由选中需要的文字进行复制。"),
              kHintQuestion),
        entry(utf8("如何保存和分享对话？"),
              utf8("zu课堂：点击右上角的保存，输入标题后对话会保存到本地，在 <历史会话> "
                   "中可以随时查看和继续使用；"
                   "选择 <导出分享> 可以把整段对话导出成文字分享给朋友。"),
              kHintQuestion),
        entry(utf8("如何分享聊天图片？"),
              utf8("zu课堂：右键（手机上长按）一条消息选择 <多选>，勾选想分享的消息后点击 <生成图片>，"
                   "预览满意后保存图片就可以分享了。"),
              kHintQuestion),
        entry(
            utf8("作为广告商"),
            utf8(
                "我想让你充当广告商。你需要为我指定的产品或服务策划一场推广活动：确定目标受众，提炼核心卖点，"
                "写出广告口号和关键信息，选择合适的推广渠道，并说明还需要哪些配合活动来达成目标。"
                "我的第一个请求是：为一款面向 18 到 30 岁年轻人的无糖气泡水策划一场推广活动。"),
            kPrompt),
        // 20
        entry(utf8("担任编剧"),
              utf8("我要你担任编剧。你需要为电影或网剧写出有创意、吸引人的剧本：先设计几个有血有肉的角色和故"
                   "事发生的环境，"
                   "再写出人物之间的对白和剧情发展，让故事充满转折，把悬念留到最后。"
                   "我的第一个请求是：写一部发生在大城市里的爱情剧的开场戏。"),
              kPrompt),
        entry(utf8("充当诗人"),
              utf8("我要你充当诗人。你需要写出能打动人心的诗歌，题材可以是爱情、友谊、自然、时间或者我给出的"
                   "任何主题，"
                   "语言要凝练优美，意象鲜明，读来让人产生共鸣；现代诗和古体诗都可以，我会告诉你我的偏好。"
                   "我的第一个请求是：写一首关于深夜归家的现代诗。"),
              kPrompt),
        entry(utf8("充当哲学家"),
              utf8("我要你充当哲学家。我会提出一些与哲学有关的主题或问题，你需要深入探讨其中的概念，可以引用"
                   "不同流派和"
                   "哲学家的观点，给出自己的论证，并思考它们怎样应用到日常生活中。"
                   "我的第一个请求是：人有没有真正的自由意志？"),
              kPrompt),
        entry(utf8("充当医生"),
              utf8("我想让你扮演一名医生，为我描述的身体不适提供参考意见。你需要结合症状分析可能的原因，给出"
                   "饮食、作息"
                   "和用药方面的建议，并说明出现哪些情况时必须尽快去医院就诊；请记住你的意见只能作为参考，不"
                   "能代替"
                   "医生的面诊。我的第一个请求是：最近一周我每天下午都会头痛，晚上也睡不好。"),
              kPrompt),
        entry(utf8("担任法律顾问"),
              utf8("我想让你担任我的法律顾问。我会描述遇到的法律问题，你需要说明其中涉及的法律关系和相关规定"
                   "，分析我"
                   "可能面临的风险，建议我接下来该怎么做、需要准备哪些证据，必要时提醒我咨询执业律师。"
                   "我的第一个请求是：房东在租约到期前要求我搬走，还拒绝退还押金，我该怎么办？"),
              kPrompt),
        // 25
        entry(utf8("充当时间旅行指南"),
              utf8("我要你充当我的时间旅行向导。我会告诉你想去的历史时期或者未来年代，你需要介绍那个时代值得"
                   "亲眼见证的"
                   "重大事件、著名人物、风土人情和生活细节，并提醒我作为旅行者需要注意的事情。"
                   "我的第一个请求是：我想去北宋的汴京过一天，应该去哪里、看些什么？"),
              kPrompt),
        entry(
            utf8("充当语言检测器"),
            utf8(
                "我想让你充当语言检测器。我会用任意一种语言输入一句话，你只需要告诉我这句话是用哪种语言写的，"
                "不要翻译，也不要写任何解释。我的第一句话是：Ich möchte heute Abend ins Kino gehen."),
            kPrompt),
        entry(utf8("充当英文词典"),
              utf8("我想让你充当英文词典。我会给你一个英文单词，你需要给出它的音标、词性、中文释义和英文释义"
                   "，列出常见"
                   "搭配，并给出两个附带中文翻译的例句；如果我给的是中文词语，就告诉我对应的英文表达。除了词"
                   "典内容，"
                   "不要回复其他东西。我的第一个单词是：serendipity。"),
              kPrompt),
        entry(utf8("各个平台的账号通用吗？"),
              utf8("zu课堂：通用，同一个手机号注册的账号可以在 Android、Mac、Windows 上登录，铎值也是共享的；"
                   "不过保存的对话只在本机，换设备时请用备份和恢复。"),
              kHintQuestion, "macos|android|windows"),
        entry(utf8("::::||context_full::::||"),
              utf8("上下文容量已满，请 <右上角, 清空聊天记录> 或者 <左上角, 关闭上下文对话> 或者 "
                   "<降低问题复杂度>"),
              kError),
        // 30
        entry(utf8("::::||connect_timeout::::||"), utf8("请求超时, 请更换网络或者稍后重试。"), kError),
        entry(
            utf8("::::||pre_cost_error::::||"),
            utf8(
                "铎值不足以支撑当前问题，请 <关闭上下文> 或 <清空上下文> 或 <关闭 GPT4> 或 <到主页进行充值>，"
                "目前已支持 Android、Mac、Windows 端进行充值！"),
            kError),
        entry(utf8("::::||key_empty::::||"), utf8("服务器不稳定，请报告管理员并重启APP!"), kError),
        entry(utf8("hint end"), utf8("现在我们可以开始新的对话了。"), "hi_end"),
        entry(utf8("回复慢或者不回复怎么办？"),
              utf8("zu课堂：回复慢多半是网络不好或者服务器繁忙，可以点击 <停止发送> "
                   "后重新提问；如果经常连不上，可以到 "
                   "<我的> 页面开启 <安全模式>，或者切换网络后重启 APP。"),
              kHintQuestion),
        // 35
        entry(utf8("如何让zu回复更多的内容？"),
              utf8("zu课堂：到 <我的->对话参数配置> 中调大 MaxToken，单次回复的内容就会更多；回复中断时，"
                   "开启上下文后发送“继续”即可。"),
              kHintQuestion),
        entry(utf8("想要重启新的对话怎么办？"),
              utf8("zu课堂：点击右上角的清空就可以开始新的对话，清空前可以选择把当前对话保存到本地。"),
              kHintQuestion),
        entry(
            utf8("免费铎值是什么？"),
            utf8("zu课堂：免费铎值是芬铎每天赠送的铎值，每日补足、优先扣除，当天用不完也不会累积到第二天。"),
            kHintQuestion),
        entry(utf8("如何让zu更聪明？"),
              utf8("zu课堂：问题描述得越具体，zu的回答就越准确；开启 GPT4 可以得到更聪明的回答，也可以在 "
                   "<使用帮助> "
                   "里选一个现成的提示词，让zu扮演专业的角色。"),
              "question|hint"),
        entry(
            utf8("对话参数配置页面有什么用？"),
            utf8(
                "zu课堂：在 <对话参数配置> 中可以设置 MaxToken、Temperature、上下文联想消息条数和铎值大额扣费"
                "提示数量，分别用来调整回复长度、回答的随机程度、联想的历史消息和扣费提醒。"),
            kHintQuestion, kAll, "1.8.8"),
        // 40
        entry(utf8("不想充值，如何获取永久铎值？"),
              utf8("zu课堂：在 <我的> 页面点击 "
                   "<邀新人用户，赚永久铎值>，复制你的邀请码发给好友，好友注册时填写邀请码，"
                   "你就可以获得永久铎值。"),
              kHintQuestion, kAll, "1.8.8"),
        entry(utf8("如何备份和恢复对话？"),
              utf8("zu课堂：在 <历史会话> 的菜单中选择 <备份数据>，保存的对话会导出成 .fdbk "
                   "备份文件；换设备后选择 "
                   "<恢复数据> 并选中备份文件，就能导入全部对话。"),
              kHintQuestion),
        entry(utf8("kFenxVipCKey"), utf8("永久铎值"), "copywriting", kAll, "1.8.8"),
        entry(utf8("::::||content_empty::::||"), serviceUpgraded, "copywriting", "android|macos|windows"),
        entry(utf8("kGPT35TurboBigModelKey"), utf8("gpt-3.5-turbo-16k-0613"), kModelName, kAll, "1.9.0"),
        // 45
        entry(utf8("kGPT4ModelBigKey"), utf8("gpt-4"), kModelName, kAll, "1.9.0"),
        entry(utf8("kGPT4ModelKey"), utf8("gpt-4"), kModelName, kAll, "1.9.0"),
        entry(utf8("kGPT35TurboModelKey"), utf8("gpt-3.5-turbo-0613"), kModelName, kAll, "1.9.0"),
        entry(utf8("私有模式为什么用不了？"),
              utf8("zu课堂：私有模式使用你自己的 OpenAI 密钥，请到 <接口密钥配置> "
                   "检查密钥是否正确、账户是否还有余额，"
                   "并确认当前网络可以访问 OpenAI。"),
              kHintQuestion, "android|macos|windows"),
        entry(utf8("在线模式用不了怎么办？"),
              utf8("zu课堂：在线模式需要登录并且还有剩余铎值；如果提示无法连接芬铎服务器，可以到 <我的> "
                   "页面开启 "
                   "<安全模式>，或者切换网络后重启 APP。"),
              kHintQuestion),
        // 50
        entry(utf8("“dudo”功能能干什么？"),
              utf8("zu课堂：打开 “dudo” 后，描述你想要的小工具或小游戏，zu会直接写出一个能运行的网页应用，"
                   "可以预览、保存，还能生成链接分享给朋友。"),
              kHintQuestion, kAll, "1.9.6"),
        entry(utf8("“dudo”为什么写不出我想要的东西？"),
              utf8("zu课堂：“dudo”擅长简单的小应用，需求太复杂时容易出错。可以把需求拆成几步、描述得更具体，"
                   "再在对话中告诉zu哪里需要修改。"),
              kHintQuestion, kAll, "1.9.6"),
        entry(utf8("::::||invalid_api_key::::||"), serviceUpgraded, kError, "android|macos|windows"),
        entry(utf8("::::||invalid_api_key::::||"), gpt4Unavailable, kError, "ios"),
        entry(utf8("::::||content_empty::::||"), gpt4Unavailable, "copywriting", "ios"),
    };
}

// Gives the table the same form as a stored one, so the loader can write it to the preferences or,
// when no text is stored there, read it directly through the same conversion.
nlohmann::ordered_json builtInSystemMessagesJson(const DeploymentSettings& settings)
{
    return systemMessagesToJson(builtInSystemMessages(settings));
}

} // namespace fenx
