/*
 * Gathers the texts sent to the analytics service, so that a caller names a constant and a
 * misspelled one fails to compile. Being inline, each constant is one object for the whole
 * program, however many sources include the header. Some page and event names share a text, so the
 * argument a constant is passed as tells them apart, not its value. Two helpers build the values
 * that depend on the caller's state or arguments.
 */
#pragma once

#include "platform/AppContext.h"

#include <QString>

// The fixed page names, event names and error tags reported to the analytics service.
namespace fenx::umeng {

// Pages.
inline const QString kChatPageOnline = QStringLiteral("chatpage_online");
inline const QString kChatPageOffline = QStringLiteral("chatpage_offline");
inline const QString kReadHistoryLogPage = QStringLiteral("read_history_log");
// Same text as the event kDoubleClick; keep the two apart by use, since comparing their values
// cannot.
inline const QString kDoubleClickPage = QStringLiteral("double_click");
inline const QString kHistoryLogPage = QStringLiteral("history_log");
inline const QString kCreateShareImagePage = QStringLiteral("create_share_image");
inline const QString kSetKeyPage = QStringLiteral("set_key");
inline const QString kSetParameterPage = QStringLiteral("set_parameter");
inline const QString kAboutPage = QStringLiteral("about");
inline const QString kMyPage = QStringLiteral("my");
inline const QString kMyInfoPage = QStringLiteral("my_info");
inline const QString kInvitePage = QStringLiteral("invite");
// Passed by authByUsername as the second argument of the kUseInvitationCode event.
inline const QString kRegisterPage = QStringLiteral("register");

// Events.
inline const QString kAsk = QStringLiteral("ask");
inline const QString kAnswer = QStringLiteral("answer");
inline const QString kStopAsk = QStringLiteral("stop_ask");
inline const QString kCopy = QStringLiteral("copy");
// Reported exactly as spelled here; another spelling would be another event name.
inline const QString kMutiChoose = QStringLiteral("muti_choose");
inline const QString kClean = QStringLiteral("clean");
inline const QString kChangeMode = QStringLiteral("change_mode");
inline const QString kSwitchModel = QStringLiteral("switch_model");
inline const QString kSwitchNet = QStringLiteral("switch_net");
inline const QString kSwitchContext = QStringLiteral("switch_context");
inline const QString kDoubleClick = QStringLiteral("double_click");
inline const QString kShowMarkdown = QStringLiteral("show_markdown");
inline const QString kSaveChatlog = QStringLiteral("save_chatlog");
inline const QString kExportChatlogDirectly = QStringLiteral("export_chatlog_directly");
inline const QString kEditChatlog = QStringLiteral("edit_chatlog");
inline const QString kDeleteChatlog = QStringLiteral("delete_chatlog");
inline const QString kUseSavedChatlog = QStringLiteral("use_saved_chatlog");
inline const QString kCreateImage = QStringLiteral("create_image");
inline const QString kSaveImage = QStringLiteral("save_image");
// Shares its text with kSetKeyPage, as kSetParameter does with kSetParameterPage.
inline const QString kSetKey = QStringLiteral("set_key");
inline const QString kSetParameter = QStringLiteral("set_parameter");
inline const QString kCheckUpdate = QStringLiteral("check_update");
inline const QString kCommentLink = QStringLiteral("comment_link");
inline const QString kLogOut = QStringLiteral("log_out");
inline const QString kSetAvatar = QStringLiteral("set_avatar");
inline const QString kSetName = QStringLiteral("set_name");
inline const QString kDeleteUser = QStringLiteral("delete_user");
inline const QString kCopyInvitationCode = QStringLiteral("copy_invitation_code");
// Sent once a sign-in that follows a registration has succeeded and an invitation code was
// entered.
inline const QString kUseInvitationCode = QStringLiteral("use_invitation_code");

// Error report tags.
inline const QString kErrorSend = QStringLiteral("send");
inline const QString kErrorHandleStreamRequest = QStringLiteral("_handleStreamRequestError");
// Covers every failed step of authByUsername, as they all end in loginFailure; the description
// sent along tells them apart.
inline const QString kErrorAuthByUsername = QStringLiteral("authByUsername");
// Used for failures that are not backend errors; registerByPhone turns backend errors into a user
// text without reporting them.
inline const QString kErrorRegisterByPhone = QStringLiteral("registerByPhone");
inline const QString kErrorSendSmsCode = QStringLiteral("sendSmsCode");
// Shared by an unreadable stored record, a refused session and a failed read of the preferences.
inline const QString kErrorInitAppAuth = QStringLiteral("initAppAuth");
inline const QString kErrorSystemMessage = QStringLiteral("systemMessage");

// The channel name given when the analytics service is initialised.
inline const QString kChannel = QStringLiteral("Umeng");

// The chat page's name: offline while the user chats with a private key, online otherwise.
QString chatPageName(const AppContext& context);

// The extra text of the switch events, e.g. {"useGPT4": true}.
QString flagExtra(const QString& name, bool value);

} // namespace fenx::umeng
